(function () {
  // Maps and byte arrays travel as JSON objects and arrays of numbers; an object may say how it
  // travels through its __SHELL_TO_IPC_KEY__ method.
  function toJson(_key, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value.entries())
    }
    if (value instanceof Uint8Array) {
      return Array.from(value)
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value))
    }
    if (typeof value === 'object' && value !== null && '__SHELL_TO_IPC_KEY__' in value) {
      return value['__SHELL_TO_IPC_KEY__']()
    }
    return value
  }

  return function (message) {
    // Binary payloads travel as the request body itself; fetch would turn a plain Array into
    // its comma-joined text, so numbers in an Array are sent as the bytes they name.
    if (message instanceof ArrayBuffer || ArrayBuffer.isView(message)) {
      return { contentType: 'application/octet-stream', data: message }
    }
    if (Array.isArray(message)) {
      return { contentType: 'application/octet-stream', data: Uint8Array.from(message) }
    }
    return { contentType: 'application/json', data: JSON.stringify(message, toJson) }
  }
})()
