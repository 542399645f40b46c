window.dispatchEvent(new CustomEvent('__nesk_ipc_message__', { detail: String(message) }))
