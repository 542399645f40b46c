// Message channel: the frozen window.ipc object whose postMessage forwards a text to the
// shell's "ipc" page-message channel. How the text leaves the page depends on the web view,
// so the forwarding statements are filled in by the platform with `message` bound to the text.
;(function () {
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (message) {
        __RAW_forward__
      }
    })
  })
})()
