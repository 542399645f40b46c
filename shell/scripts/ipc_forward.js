window.dispatchEvent(new CustomEvent(__RAW_event__, { detail: String(message) }))
