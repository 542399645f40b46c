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

  function readResponse(response, callback, error) {
    const target = response.headers.get('Shell-Response') === 'ok' ? callback : error
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0]
    let body
    if (contentType === 'application/json') {
      body = response.text().then(function (text) {
        return parseJson(text)
      })
    } else if (contentType === 'text/plain') {
      body = response.text()
    } else {
      body = response.arrayBuffer()
    }
    return body.then(function (data) {
      return [target, data]
    })
  }

  function sendIpcMessage(message) {
    const cmd = message.cmd
    const callback = message.callback
    const error = message.error
    const payload = message.payload
    const options = message.options

    if (!customProtocolIpcFailed) {
      const encoded = processIpcMessage(payload)
      fetch(window.__SHELL_INTERNALS__.convertFileSrc(cmd, 'ipc'), {
        method: 'POST',
        body: encoded.data,
        headers: requestHeaders(options && options.headers, encoded.contentType, callback, error)
      })
        .then(function (response) {
          return readResponse(response, callback, error)
        })
        .then(
          function (answer) {
            window.__SHELL_INTERNALS__.runCallback(answer[0], answer[1])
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
