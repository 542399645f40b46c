;(function () {
  const handler = window.webkit.messageHandlers[__TEMPLATE_channel__]
  const post = handler.postMessage.bind(handler)
  const location = window.location
  window.addEventListener(__TEMPLATE_event__, function (event) {
    if (typeof event.detail !== 'string') return
    post({ text: event.detail, url: location.href })
  }, true)
})()
