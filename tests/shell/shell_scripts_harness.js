// Runs the shell's own page scripts against small fakes of what the engine gives them.
// Usage: node shell_scripts_harness.js <file with {"ipc_relay", "ipc_forward",
// "settled_notification_permission", "app_badge_relayed", "app_badge_webkit", "app_badge_relay",
// "notification_webkit", "notification_relayed", "notification_relay", "notification_events",
// "notification_granted", "notification_denied"} as JSON>. The badge and notification scripts
// are rendered for the web client at https://app.example. Prints "ok" or the first failed check.
'use strict'
const fs = require('fs')
const vm = require('vm')
const assert = require('assert')

const scripts = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'))

class FakeCustomEvent extends Event {
  constructor (type, init) {
    super(type, init)
    this.detail = init ? init.detail : null
  }
}

// The main frame's window, shared by the page world and the relay's world as in the engine.
function frameWindow (href) {
  const target = new EventTarget()
  const posted = []
  const window = {
    location: { href },
    addEventListener: target.addEventListener.bind(target),
    dispatchEvent: target.dispatchEvent.bind(target),
    webkit: { messageHandlers: { ipc: { postMessage (m) { posted.push(m) } } } }
  }
  return { window, posted }
}

async function relayCarriesOnlyTextsWithTheFramesOwnLocation () {
  const { window, posted } = frameWindow('https://app.example/chat')
  const relayWorld = vm.createContext({ window })
  vm.runInContext(scripts.ipc_relay, relayWorld)
  // A page that swaps the handler after the relay ran cannot reroute its messages.
  window.webkit.messageHandlers.ipc.postMessage = () => { throw new Error('rerouted') }

  assert.ok(!scripts.ipc_forward.endsWith('\n'), 'the forwarding statements end without a line break')
  const pageWorld = vm.createContext({ window, CustomEvent: FakeCustomEvent, String })
  const send = vm.runInContext('(function (message) { ' + scripts.ipc_forward + ' })', pageWorld)
  send('{"cmd":1}')
  send({ toString () { return 'made a string' } })
  window.location.href = 'https://app.example/after'
  send('later')
  // Not made through window.ipc: the detail is no string.
  window.dispatchEvent(new FakeCustomEvent('__nesk_ipc_message__', { detail: { text: 'object' } }))
  // Objects made in the relay's context have that context's prototypes: compare their data.
  assert.deepStrictEqual(JSON.parse(JSON.stringify(posted)), [
    { text: '{"cmd":1}', url: 'https://app.example/chat' },
    { text: 'made a string', url: 'https://app.example/chat' },
    { text: 'later', url: 'https://app.example/after' }
  ])
}

async function settledPermissionIsAnsweredAsItStands () {
  const run = (permission) => {
    const asked = []
    function Notification () {}
    Notification.permission = permission
    Notification.requestPermission = function () { asked.push([...arguments]); return Promise.resolve('denied') }
    const window = { Notification }
    vm.runInContext(scripts.settled_notification_permission,
      vm.createContext({ window, Promise, queueMicrotask, Object }))
    return { Notification, asked }
  }

  for (const settled of ['granted', 'denied']) {
    const { Notification, asked } = run(settled)
    const seen = []
    const answer = await Notification.requestPermission((p) => seen.push(p))
    assert.strictEqual(answer, settled)
    assert.deepStrictEqual(seen, [settled])
    assert.deepStrictEqual(asked, [], 'a settled permission never asks the engine')
  }
  const { Notification, asked } = run('default')
  assert.strictEqual(await Notification.requestPermission(), 'denied', 'an open question goes to the engine')
  assert.strictEqual(asked.length, 1)

  // A page without notifications is left as it is.
  vm.runInContext(scripts.settled_notification_permission, vm.createContext({ window: {}, Object }))
}

// A main-frame document at `href` with the badge script run in its page world, `send` being
// either the relayed or the WebKit form. Returns its window and what reached the shell.
function badgePage (href, script) {
  const url = new URL(href)
  const posted = []
  const page = vm.createContext({})
  const window = new EventTarget()
  vm.runInContext('class Navigator {}; var navigator = new Navigator()', page)
  for (const name of ['Navigator', 'navigator', 'Promise', 'TypeError', 'String']) {
    window[name] = vm.runInContext(name, page)
  }
  window.CustomEvent = FakeCustomEvent
  window.location = { protocol: url.protocol, host: url.host, href }
  window.webkit = { messageHandlers: { appBadge: { postMessage (m) { posted.push({ text: m, url: href }) } } } }
  page.window = window
  page.EventTarget = EventTarget
  if (script === scripts.app_badge_relayed) {
    // The relay's world receives the page's event; it is what posts to the handler.
    const handler = window.webkit.messageHandlers.appBadge
    window.webkit = { messageHandlers: { appBadge: { postMessage (m) { posted.push(m) } } } }
    vm.runInContext(scripts.app_badge_relay, vm.createContext({ window }))
    window.webkit.messageHandlers.appBadge = handler
  }
  vm.runInContext(script, page)
  return { window, posted: () => JSON.parse(JSON.stringify(posted)) }
}

async function settle (promise) {
  try {
    return { resolved: await promise }
  } catch (e) {
    return { rejected: e.name }
  }
}

async function badgeArgumentsConvertAsTheStandardSays () {
  const { window, posted } = badgePage('https://app.example/chat', scripts.app_badge_webkit)
  const nav = window.navigator
  const proto = window.Navigator.prototype
  for (const [name, fn] of [['setAppBadge', nav.setAppBadge], ['clearAppBadge', nav.clearAppBadge]]) {
    assert.strictEqual(typeof fn, 'function', name)
    assert.strictEqual(fn, proto[name], name + ' is a Navigator method')
    assert.strictEqual(fn.name, name)
    assert.strictEqual(fn.length, 0, name + ' takes only optional arguments')
    assert.ok(Object.getOwnPropertyDescriptor(proto, name).enumerable)
  }

  const thrower = { valueOf () { throw new RangeError('from valueOf') } }
  const cases = [
    [[], 'mark'], [[undefined], 'mark'], [[3], '3'], [[0], '0'], [[3.7], '3'], [[-0.5], '0'],
    [['5'], '5'], [[null], '0'], [[true], '1'], [[{ valueOf () { return 4 } }], '4'],
    [[2 ** 53 - 1], '9007199254740991'], [[7, 'ignored'], '7'],
    [[2 ** 53], 'TypeError'], [[1e21], 'TypeError'], [[-1], 'TypeError'], [[-Infinity], 'TypeError'],
    [[NaN], 'TypeError'], [[Infinity], 'TypeError'], [['abc'], 'TypeError'], [[{}], 'TypeError'],
    [[10n], 'TypeError'], [[Symbol('n')], 'TypeError'], [[thrower], 'RangeError']
  ]
  for (const [args, expected] of cases) {
    const before = posted().length
    const result = await settle(nav.setAppBadge(...args))
    const label = 'setAppBadge(' + args.map(String).join(', ') + ')'
    if (/Error$/.test(expected)) {
      assert.deepStrictEqual(result, { rejected: expected }, label)
      assert.strictEqual(posted().length, before, label + ' sends nothing')
    } else {
      assert.deepStrictEqual(result, { resolved: undefined }, label)
      assert.deepStrictEqual(posted().slice(before), [{ text: expected, url: 'https://app.example/chat' }], label)
    }
  }
  assert.deepStrictEqual(await settle(nav.clearAppBadge()), { resolved: undefined })
  assert.strictEqual(posted().pop().text, '0')

  // Called on anything but the navigator, as the standard's brand check says.
  const before = posted().length
  assert.deepStrictEqual(await settle(nav.setAppBadge.call({}, 1)), { rejected: 'TypeError' })
  assert.deepStrictEqual(await settle(proto.clearAppBadge.call(undefined)), { rejected: 'TypeError' })
  assert.strictEqual(posted().length, before)
}

async function onlyTheWebClientsPagesGetTheBadgeAndItsWayOutCannotBeTaken () {
  for (const href of ['https://evil.example/', 'https://app.example:8443/', 'http://app.example/', 'about:blank']) {
    const { window } = badgePage(href, scripts.app_badge_webkit)
    assert.ok(!('setAppBadge' in window.navigator), href)
    assert.ok(!('clearAppBadge' in window.navigator), href)
  }

  // What the page does to the message handler or to dispatchEvent after the script ran does not
  // reroute or stop its badge.
  const webkit = badgePage('https://app.example/', scripts.app_badge_webkit)
  webkit.window.webkit = { messageHandlers: { appBadge: { postMessage () { throw new Error('rerouted') } } } }
  await webkit.window.navigator.setAppBadge(2)
  assert.deepStrictEqual(webkit.posted(), [{ text: '2', url: 'https://app.example/' }])

  const relayed = badgePage('https://app.example/x', scripts.app_badge_relayed)
  const realDispatch = EventTarget.prototype.dispatchEvent
  relayed.window.dispatchEvent = () => { throw new Error('stopped') }
  EventTarget.prototype.dispatchEvent = function () {
    if (this === relayed.window) throw new Error('stopped')
    return realDispatch.apply(this, arguments)
  }
  try {
    await relayed.window.navigator.setAppBadge(5)
    await relayed.window.navigator.clearAppBadge()
  } finally {
    EventTarget.prototype.dispatchEvent = realDispatch
  }
  assert.deepStrictEqual(relayed.posted(),
    [{ text: '5', url: 'https://app.example/x' }, { text: '0', url: 'https://app.example/x' }])
}

// A top-frame document at `href` with the notification script run in its page world. `engine`
// gives the page a Notification of the engine's own first. Returns the page's context, what
// reached the shell (parsed) and a function that runs one of the shell's scripts in the page.
function notificationPage (href, script, engine) {
  const url = new URL(href)
  const posted = []
  // The window is an event target, as the relayed sender needs.
  const page = vm.createContext(new EventTarget())
  vm.runInContext('var window = globalThis', page)
  for (const [name, value] of Object.entries({
    EventTarget, Event, URL, setTimeout, crypto: require('crypto').webcrypto,
    location: { protocol: url.protocol, host: url.host, href },
    document: { baseURI: href },
    webkit: { messageHandlers: { notification: { postMessage (m) { posted.push({ text: m, url: href }) } } } }
  })) page[name] = value
  page.CustomEvent = FakeCustomEvent
  if (engine) vm.runInContext('window.Notification = function Notification () {}', page)
  if (script === scripts.notification_relayed) {
    const handler = page.webkit.messageHandlers.notification
    page.webkit = { messageHandlers: { notification: { postMessage (m) { posted.push(m) } } } }
    vm.runInContext(scripts.notification_relay, vm.createContext({ window: page }))
    page.webkit.messageHandlers.notification = handler
  }
  vm.runInContext(script, page)
  return {
    page,
    posted: () => posted.map((m) => { assert.strictEqual(m.url, href); return JSON.parse(m.text) }),
    run: (shellScript) => vm.runInContext(shellScript, page)
  }
}

// One of the shell's event scripts, for notification `number` of the document that `message` came from.
function eventFor (name, message) {
  return scripts.notification_events[name].replace('DOCUMENT', message.document)
    .replace('"number":1,', '"number":' + message.number + ',')
}

const turn = () => new Promise((resolve) => setTimeout(resolve, 5))

async function notificationsFollowTheStandardAndTalkToTheShell () {
  const { page, posted, run } = notificationPage('https://app.example/chat', scripts.notification_webkit)
  const N = page.Notification
  assert.strictEqual(typeof N, 'function')
  assert.strictEqual(N.permission, 'default')
  assert.strictEqual(N.length, 1)
  assert.throws(() => N('x'), (e) => e.name === 'TypeError', 'a constructor, not a function')
  assert.throws(() => new N(), (e) => e.name === 'TypeError', 'a title is needed')
  assert.throws(() => new N('x', 5), (e) => e.name === 'TypeError', 'options are a dictionary')

  // Before the permission is granted a notification only fires "error", and the shell hears nothing.
  const early = new N('too soon')
  const earlyEvents = []
  early.onerror = () => earlyEvents.push('error')
  await turn()
  assert.deepStrictEqual(earlyEvents, ['error'])
  assert.deepStrictEqual(posted(), [])

  // Both forms of requestPermission wait for the user's answer through the shell.
  const seen = []
  const asked = N.requestPermission((p) => seen.push(p))
  const askedToo = N.requestPermission()
  assert.deepStrictEqual(posted(), [{ kind: 'requestPermission' }, { kind: 'requestPermission' }])
  run(scripts.notification_granted)
  assert.strictEqual(await asked, 'granted')
  assert.strictEqual(await askedToo, 'granted')
  assert.deepStrictEqual(seen, ['granted'])
  assert.strictEqual(N.permission, 'granted')
  assert.strictEqual(await N.requestPermission(), 'granted', 'decided: answered without the shell')
  assert.strictEqual(posted().length, 2)

  const n = new N('Ann', { body: 'Lunch?', tag: 'chat-1', silent: true, icon: '/a.png', data: { chat: 1 } })
  const shown = posted()[2]
  assert.deepStrictEqual(Object.assign({}, shown, { document: 'D' }), {
    kind: 'show', document: 'D', number: 1, title: 'Ann', body: 'Lunch?', tag: 'chat-1',
    icon: 'https://app.example/a.png', silent: true
  })
  assert.match(shown.document, /^[0-9a-f]{32}$/)
  assert.deepStrictEqual([n.title, n.body, n.tag, n.icon, n.silent, n.data.chat, n.dir, n.lang],
    ['Ann', 'Lunch?', 'chat-1', 'https://app.example/a.png', true, 1, 'auto', ''])
  assert.ok(n instanceof page.EventTarget)
  assert.throws(() => Object.getOwnPropertyDescriptor(N.prototype, 'title').get.call({}), (e) => e.name === 'TypeError')

  const events = []
  n.onshow = (e) => events.push('onshow:' + e.type)
  n.addEventListener('show', () => events.push('show'))
  n.onclick = function (e) { events.push('onclick:' + (this === n) + ':' + e.cancelable) }
  n.onclose = () => events.push('onclose')
  run(eventFor('show', shown))
  run(eventFor('click', shown))
  // Another document's notification 1 is not this one.
  run(eventFor('click', Object.assign({}, shown, { document: 'f'.repeat(32) })))
  assert.deepStrictEqual(events, ['onshow:show', 'show', 'onclick:true:true'])
  assert.strictEqual(n.onclick !== null, true)
  n.onclick = 'not a function'
  assert.strictEqual(n.onclick, null)

  // close(): the shell hears it once, the page gets "close" once.
  n.close()
  n.close()
  await turn()
  assert.deepStrictEqual(posted().slice(3), [{ kind: 'close', document: shown.document, number: 1 }])
  assert.deepStrictEqual(events.slice(3), ['onclose'])
  run(eventFor('click', shown))
  assert.strictEqual(events.length, 4, 'a closed notification hears nothing more')

  // Closed by the shell (replaced by its tag, dismissed, its page gone): "close", then nothing.
  const m = new N('Bob')
  const second = posted()[4]
  assert.strictEqual(second.number, 2)
  const mEvents = []
  for (const type of ['close', 'click', 'error']) m.addEventListener(type, () => mEvents.push(type))
  run(eventFor('close', second))
  run(eventFor('click', second))
  m.close()
  assert.deepStrictEqual(mEvents, ['close'])
  assert.strictEqual(posted().length, 5, 'closing one the shell closed tells the shell nothing')

  // The shell's failure to show it is its "error".
  const e = new N('Cy')
  const third = posted()[5]
  const eEvents = []
  e.onerror = () => eEvents.push('error')
  run(eventFor('error', third))
  assert.deepStrictEqual(eEvents, ['error'])

  // The user turns notifications off: the page reads it, and new ones only fire "error".
  run(scripts.notification_denied)
  assert.strictEqual(N.permission, 'denied')
  assert.strictEqual(await N.requestPermission(), 'denied')
  const late = new N('late')
  let lateError = false
  late.onerror = () => { lateError = true }
  await turn()
  assert.ok(lateError)
  assert.strictEqual(posted().length, 6)

  // The page cannot take the receiver away, nor swap what sends its messages.
  const receiver = Object.getOwnPropertyNames(page).find((name) => name.startsWith('__nesk_notification'))
  assert.ok(receiver)
  assert.throws(() => { 'use strict'; page[receiver] = null })
  assert.strictEqual(typeof page[receiver], 'function')
}

async function onlyTheWebClientsPagesGetTheScriptInPlaceOfTheEnginesDeadOne () {
  for (const href of ['https://evil.example/', 'https://app.example:8443/', 'http://app.example/']) {
    const { page } = notificationPage(href, scripts.notification_webkit)
    assert.strictEqual(page.Notification, undefined, href)
  }
  // An engine's own constructor, defined but switched off, gives way.
  const engine = notificationPage('https://app.example/', scripts.notification_webkit, true)
  assert.strictEqual(engine.page.Notification.permission, 'default')
  assert.strictEqual(typeof engine.page.Notification.requestPermission, 'function')

  // Through the relay, as on Linux: the shell's permission at injection, and the message with the frame's location.
  const relayed = notificationPage('https://app.example/r', scripts.notification_relayed)
  assert.strictEqual(relayed.page.Notification.permission, 'granted')
  relayed.page.dispatchEvent = () => { throw new Error('stopped') }
  // eslint-disable-next-line no-new
  new relayed.page.Notification('via relay')
  assert.strictEqual(relayed.posted()[0].title, 'via relay')
}

(async () => {
  for (const check of [relayCarriesOnlyTextsWithTheFramesOwnLocation, settledPermissionIsAnsweredAsItStands,
    badgeArgumentsConvertAsTheStandardSays, onlyTheWebClientsPagesGetTheBadgeAndItsWayOutCannotBeTaken,
    notificationsFollowTheStandardAndTalkToTheShell,
    onlyTheWebClientsPagesGetTheScriptInPlaceOfTheEnginesDeadOne]) {
    try {
      await check()
    } catch (e) {
      console.log(check.name + ': ' + (e && e.stack ? e.stack : e))
      process.exit(1)
    }
  }
  console.log('ok')
})()
