window.webkit.messageHandlers.ipc.postMessage(message)
