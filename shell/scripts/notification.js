// The web's Notification API for the web client's own pages, injected where the engine has none
// that works (a WKWebView of an application; WebKitGTK with its own switched off, which still
// defines the constructor) and taking the place of whatever the engine defines:
// Notification.permission, Notification.requestPermission() (promise and callback forms),
// new Notification(title, {body, tag, silent, icon, data}), close(), and the show, click, close
// and error events with their on… handlers. Each show, close and permission request goes to the
// shell as one JSON text; the shell answers through the receiver this script defines.
;(function () {
  if (window.location.protocol + '//' + window.location.host !== __TEMPLATE_origin__) return
  const send = __RAW_send__
  const receiverName = __TEMPLATE_receiver__
  let permission = __TEMPLATE_permission__

  // What the page could replace later, taken now (the event target's class named apart from
  // the global that `send` reads).
  const Target = window.EventTarget
  const Event = window.Event
  const Promise = window.Promise
  const TypeError = window.TypeError
  const String = window.String
  const Map = window.Map
  const WeakMap = window.WeakMap
  const URL = window.URL
  const stringify = window.JSON.stringify
  const setTimeout = window.setTimeout
  const defineProperty = Object.defineProperty
  const addEventListener = Target.prototype.addEventListener
  const dispatchEvent = Target.prototype.dispatchEvent
  const mapGet = Map.prototype.get
  const mapSet = Map.prototype.set
  const mapDelete = Map.prototype.delete
  const weakGet = WeakMap.prototype.get
  const weakSet = WeakMap.prototype.set
  const now = Date.now

  // This document's name for its notifications: the shell's answers for another document's
  // (one that stood in this frame before) are not this one's.
  const words = new Uint32Array(4)
  window.crypto.getRandomValues(words)
  const documentKey = Array.prototype.map.call(words, (w) => w.toString(16).padStart(8, '0')).join('')

  const live = new Map() // number -> notification, from show until close
  const state = new WeakMap() // notification -> its values
  const waiting = [] // requestPermission answers waiting for the user
  let next = 0

  function post (message) { send(stringify(message)) }
  function later (fn) { setTimeout(fn, 0) }
  function fire (notification, type) {
    dispatchEvent.call(notification, new Event(type, { cancelable: type === 'click' }))
  }
  function own (notification) {
    const s = notification !== null && typeof notification === 'object' ? weakGet.call(state, notification) : undefined
    if (s === undefined) throw new TypeError('Illegal invocation')
    return s
  }
  function text (value) { return value === undefined ? '' : String(value) }
  function iconUrl (value) {
    if (value === undefined) return ''
    try {
      return new URL(String(value), window.document.baseURI).href
    } catch (e) {
      return ''
    }
  }

  const handlerTypes = ['show', 'click', 'close', 'error']

  class Notification extends Target {
    constructor (title, options) {
      if (arguments.length === 0) throw new TypeError('Notification requires a title')
      super()
      if (options === null) options = undefined
      if (options !== undefined && typeof options !== 'object' && typeof options !== 'function') {
        throw new TypeError('The options must be an object')
      }
      const o = options || {}
      const actions = o.actions
      if (actions !== undefined && actions !== null && actions.length > 0) {
        throw new TypeError('Only persistent notifications have actions')
      }
      const s = {
        number: 0, // from the shell's point of view, only one it was told of has a number
        title: String(title),
        body: text(o.body),
        tag: text(o.tag),
        icon: iconUrl(o.icon),
        silent: o.silent === undefined || o.silent === null ? null : !!o.silent,
        data: o.data === undefined ? null : o.data,
        timestamp: now(),
        handlers: {}
      }
      weakSet.call(state, this, s)
      for (const type of handlerTypes) {
        addEventListener.call(this, type, (event) => {
          const handler = s.handlers[type]
          if (typeof handler === 'function') handler.call(this, event)
        })
      }
      if (permission !== 'granted') {
        later(() => fire(this, 'error'))
        return
      }
      s.number = ++next
      mapSet.call(live, s.number, this)
      post({
        kind: 'show',
        document: documentKey,
        number: s.number,
        title: s.title,
        body: s.body,
        tag: s.tag,
        icon: s.icon,
        silent: s.silent === true
      })
    }

    close () {
      const s = own(this)
      if (mapGet.call(live, s.number) !== this) return
      mapDelete.call(live, s.number)
      post({ kind: 'close', document: documentKey, number: s.number })
      later(() => fire(this, 'close'))
    }

    static get permission () { return permission }

    static requestPermission (deprecatedCallback) {
      return new Promise((resolve) => {
        const answer = (p) => {
          if (typeof deprecatedCallback === 'function') {
            try {
              deprecatedCallback(p)
            } catch (e) {
              later(() => { throw e })
            }
          }
          resolve(p)
        }
        if (permission !== 'default') {
          later(() => answer(permission))
          return
        }
        waiting.push(answer)
        post({ kind: 'requestPermission' })
      })
    }
  }
  defineProperty(Notification, 'length', { value: 1 })
  defineProperty(Notification, 'name', { value: 'Notification' })

  const proto = Notification.prototype
  for (const name of ['title', 'body', 'tag', 'icon', 'silent', 'data', 'timestamp']) {
    defineProperty(proto, name, { get () { return own(this)[name] }, enumerable: true, configurable: true })
  }
  defineProperty(proto, 'dir', { get () { own(this); return 'auto' }, enumerable: true, configurable: true })
  defineProperty(proto, 'lang', { get () { own(this); return '' }, enumerable: true, configurable: true })
  for (const type of handlerTypes) {
    defineProperty(proto, 'on' + type, {
      get () {
        const handler = own(this).handlers[type]
        return handler === undefined ? null : handler
      },
      set (value) {
        own(this).handlers[type] = typeof value === 'function' ? value : null
      },
      enumerable: true,
      configurable: true
    })
  }
  defineProperty(proto, Symbol.toStringTag, { value: 'Notification', configurable: true })

  // The shell's answers: an event for one of this document's notifications, or the permission
  // (with `answer`, the reply to the waiting requests).
  function receive (message) {
    if (message === null || typeof message !== 'object') return
    if (typeof message.permission === 'string') {
      permission = message.permission
      if (message.answer === true) {
        const answers = waiting.splice(0)
        for (const answer of answers) answer(permission)
      }
      return
    }
    if (message.document !== documentKey) return
    const notification = mapGet.call(live, message.number)
    if (notification === undefined) return
    const event = message.event
    if (event === 'close' || event === 'error') mapDelete.call(live, message.number)
    if (handlerTypes.indexOf(event) !== -1) fire(notification, event)
  }

  defineProperty(window, receiverName, { value: receive, writable: false, enumerable: false, configurable: false })
  defineProperty(window, 'Notification', { value: Notification, writable: true, enumerable: false, configurable: true })
})()
