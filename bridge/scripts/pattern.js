// Pattern: the deep-frozen description of how requests are dispatched in the page.
;(function () {
  function deepFreeze(object) {
    for (const name of Object.getOwnPropertyNames(object)) {
      const member = object[name]
      if (typeof member === 'object' && member !== null) {
        deepFreeze(member)
      }
    }
    return Object.freeze(object)
  }
  Object.defineProperty(window.__SHELL_INTERNALS__, '__SHELL_PATTERN__', {
    value: deepFreeze(__TEMPLATE_pattern__)
  })
})()
