// The Badging API as an installed web application has it, for the web client's own pages only:
// navigator.setAppBadge(contents) and navigator.clearAppBadge(). Each call hands the shell one
// text: the count in decimal, "0" to clear, or the mark text for a badge without a count.
;(function () {
  if (window.location.protocol + '//' + window.location.host !== __TEMPLATE_origin__) return
  const Navigator = window.Navigator
  if (typeof Navigator !== 'function') return
  const send = __RAW_send__
  const mark = __TEMPLATE_mark__
  const navigator = window.navigator
  const Promise = window.Promise
  const TypeError = window.TypeError
  const isFinite = Number.isFinite
  const trunc = Math.trunc
  const String = window.String
  const largest = Number.MAX_SAFE_INTEGER

  // The argument as Web IDL converts an optional [EnforceRange] unsigned long long: ToNumber
  // (whose own errors come through), then no NaN or infinity, the integer part, and nothing
  // below 0 or above 2^53 - 1. A fraction is cut to its integer part, as that conversion does.
  function badgeText (args) {
    if (args.length === 0 || args[0] === undefined) return mark
    const n = +args[0]
    if (!isFinite(n)) throw new TypeError('The badge count must be a finite number.')
    const whole = trunc(n)
    if (whole < 0 || whole > largest) throw new TypeError('The badge count is outside the range 0 to 2^53 - 1.')
    return String(whole)
  }

  const api = {
    setAppBadge () {
      try {
        if (this !== navigator) throw new TypeError('Illegal invocation')
        send(badgeText(arguments))
      } catch (e) {
        return Promise.reject(e)
      }
      return Promise.resolve()
    },
    clearAppBadge () {
      if (this !== navigator) return Promise.reject(new TypeError('Illegal invocation'))
      send('0')
      return Promise.resolve()
    }
  }
  for (const name of ['setAppBadge', 'clearAppBadge']) {
    Object.defineProperty(Navigator.prototype, name,
      { value: api[name], writable: true, enumerable: true, configurable: true })
  }
})()
