// Runs the shell's own page scripts against small fakes of what the engine gives them.
// Usage: node shell_scripts_harness.js <file with {"ipc_relay", "ipc_forward",
// "settled_notification_permission"} as JSON>. Prints "ok" or the first failed check.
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

(async () => {
  for (const check of [relayCarriesOnlyTextsWithTheFramesOwnLocation, settledPermissionIsAnsweredAsItStands]) {
    try {
      await check()
    } catch (e) {
      console.log(check.name + ': ' + (e && e.stack ? e.stack : e))
      process.exit(1)
    }
  }
  console.log('ok')
})()
