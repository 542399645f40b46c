console.error(__RAW_description__)
