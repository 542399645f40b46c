(function () {
  const handler = window.webkit.messageHandlers[__TEMPLATE_channel__]
  return function (text) { handler.postMessage(text) }
})()
