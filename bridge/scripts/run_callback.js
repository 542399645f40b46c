window.__SHELL_INTERNALS__.runCallback(__RAW_id__, __RAW_value__)
