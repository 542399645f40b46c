// Runs the shell's own page scripts against small fakes of what the engine gives them.
// Usage: node shell_scripts_harness.js <file with {"ipc_relay", "ipc_forward",
// "settled_notification_permission", "app_badge_relayed", "app_badge_webkit", "app_badge_relay"}
// as JSON>. The badge scripts are rendered for the web client at https://app.example. Prints
// "ok" or the first failed check.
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

(async () => {
  for (const check of [relayCarriesOnlyTextsWithTheFramesOwnLocation, settledPermissionIsAnsweredAsItStands,
    badgeArgumentsConvertAsTheStandardSays, onlyTheWebClientsPagesGetTheBadgeAndItsWayOutCannotBeTaken]) {
    try {
      await check()
    } catch (e) {
      console.log(check.name + ': ' + (e && e.stack ? e.stack : e))
      process.exit(1)
    }
  }
  console.log('ok')
})()
