;(function () {
  const post = window.webkit.messageHandlers.ipc.postMessage.bind(window.webkit.messageHandlers.ipc)
  const location = window.location
  window.addEventListener('__nesk_ipc_message__', function (event) {
    if (typeof event.detail !== 'string') return
    post({ text: event.detail, url: location.href })
  }, true)
})()
