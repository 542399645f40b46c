(function () {
  const dispatch = EventTarget.prototype.dispatchEvent
  const CustomEvent = window.CustomEvent
  return function (text) { dispatch.call(window, new CustomEvent(__TEMPLATE_event__, { detail: text })) }
})()
