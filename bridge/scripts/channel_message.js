{ message: __RAW_message__, index: __RAW_index__ }
