(function () { __RAW_module__ })();
