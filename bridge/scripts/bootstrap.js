// Bootstrap: marks the page as running in the shell and creates the internals object that
// every later script extends.
;(function () {
  Object.defineProperty(window, 'isShell', { value: true })
  if (!('__SHELL_INTERNALS__' in window)) {
    Object.defineProperty(window, '__SHELL_INTERNALS__', { value: { plugins: {} } })
  }
})()
