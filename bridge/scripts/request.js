// Request script: publishes __SHELL_INTERNALS__.postMessage, which sends one bridge request over
// the "ipc" scheme and, once that has failed in this document, over the page-message channel.
// The key lives only in this closure, so printing the published function's source shows none.
;(function () {
  // Fixed at start-up for every document of this run.
  const osName = __TEMPLATE_os_name__
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__
  const invokeKey = __TEMPLATE_invoke_key__
  const processIpcMessage = __RAW_process_ipc_message_fn__
  let customProtocolIpcFailed = false
  // Taken at document start, before any page script could replace it.
  const parseJson = JSON.parse
  // The headers each request sets itself, named as Headers names them (lower case).
  const ownHeaders = ['content-type', 'shell-callback', 'shell-error', 'shell-invoke-key']

  // A request's headers as a plain object, which the engine sends faster than a Headers object.
  // Given headers come first; names compare without regard to case, so a given one that a
  // request sets itself is dropped rather than sent twice.
  function requestHeaders(given, contentType, callback, error) {
    const headers = {}
    if (given) {
      new Headers(given).forEach(function (value, name) {
        if (ownHeaders.indexOf(name) < 0) {
          headers[name] = value
        }
      })
    }
    headers['Content-Type'] = contentType
    headers['Shell-Callback'] = String(callback)
    headers['Shell-Error'] = String(error)
    headers['Shell-Invoke-Key'] = invokeKey
    return headers
  }

  // The answer's body, read as its content type says.
  function readBody(response) {
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0]
    if (contentType === 'application/json') {
      return response.text().then(parseJson)
    }
    if (contentType === 'text/plain') {
      return response.text()
    }
    return response.arrayBuffer()
  }

  function sendIpcMessage(message) {
    const cmd = message.cmd
    const callback = message.callback
    const error = message.error
    const payload = message.payload
    const options = message.options

    if (!customProtocolIpcFailed) {
      const encoded = processIpcMessage(payload)
      // The callback the answer goes to, known once its headers are in.
      let target = error
      fetch(window.__SHELL_INTERNALS__.convertFileSrc(cmd, 'ipc'), {
        method: 'POST',
        body: encoded.data,
        headers: requestHeaders(options && options.headers, encoded.contentType, callback, error)
      })
        .then(function (response) {
          target = response.headers.get('Shell-Response') === 'ok' ? callback : error
          return readBody(response)
        })
        .then(
          function (data) {
            window.__SHELL_INTERNALS__.runCallback(target, data)
          },
          function (reason) {
            console.warn(
              'IPC custom protocol failed, using the page-message channel from now on:',
              reason
            )
            customProtocolIpcFailed = true
            sendIpcMessage(message)
          }
        )
    } else {
      const text = processIpcMessage({
        cmd: cmd,
        callback: callback,
        error: error,
        options: Object.assign({}, options, { customProtocolIpcBlocked: customProtocolIpcFailed }),
        payload: payload,
        __SHELL_INVOKE_KEY__: invokeKey
      }).data
      window.ipc.postMessage(text)
    }
  }

  Object.defineProperty(window.__SHELL_INTERNALS__, 'postMessage', { value: sendIpcMessage })
})()
