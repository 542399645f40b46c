// Runs the rendered page scripts in a fake window and checks what a page would see.
// Usage: node page_scripts_harness.js <scripts.json>; exits non-zero on the first failure.
'use strict'
const assert = require('assert')
const fs = require('fs')
const vm = require('vm')

// The drag-region script leaves its refused commands unhandled, as a page would see them.
process.on('unhandledRejection', () => {})

const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'))
const { scripts, key, os } = input

class HTMLElement {
  constructor(tagName, attributes = {}, parent = null) {
    this.tagName = tagName
    this.attributes = attributes
    this.parent = parent
  }
  hasAttribute(name) {
    return Object.prototype.hasOwnProperty.call(this.attributes, name)
  }
  getAttribute(name) {
    return this.hasAttribute(name) ? this.attributes[name] : null
  }
}

function makePage(respond) {
  const page = { fetches: [], posted: [], warnings: [], errors: [], listeners: {} }
  const sandbox = {
    console: {
      warn: (...args) => page.warnings.push(args.map(String).join(' ')),
      error: (...args) => page.errors.push(args.map(String).join(' ')),
      log: () => {}
    },
    crypto: require('crypto').webcrypto,
    Headers,
    setInterval,
    clearInterval,
    HTMLElement,
    document: {
      addEventListener: (type, fn) => (page.listeners[type] = page.listeners[type] || []).push(fn)
    },
    fetch: (url, init) => {
      page.fetches.push({ url, init })
      return respond(url, init)
    },
    webkit: { messageHandlers: { ipc: { postMessage: (text) => page.posted.push(text) } } }
  }
  sandbox.window = sandbox
  page.window = sandbox
  vm.createContext(sandbox)
  for (const script of scripts) vm.runInContext(script, sandbox)
  // Values made inside the page's realm, so instanceof checks in the scripts see them.
  page.make = (source) => vm.runInContext('(' + source + ')', sandbox)
  return page
}

function answer(status, headers, body) {
  return () => Promise.resolve(new Response(body, { status, headers }))
}

const refuse = (text) =>
  answer(200, { 'Shell-Response': 'error', 'Content-Type': 'application/json' }, JSON.stringify(text))

function expectSealed(object, name) {
  const d = Object.getOwnPropertyDescriptor(object, name)
  assert.ok(d, name + ' is defined')
  assert.deepStrictEqual([d.writable, d.enumerable, d.configurable], [false, false, false], name)
}

function expectOrdinary(object, name) {
  const d = Object.getOwnPropertyDescriptor(object, name)
  assert.ok(d, name + ' is defined')
  assert.deepStrictEqual([d.writable, d.enumerable, d.configurable], [true, true, true], name)
}

async function globals() {
  const { window } = makePage(refuse('x'))
  for (const name of ['isShell', '__SHELL_INTERNALS__', 'ipc', '__SHELL_EVENT_PLUGIN_INTERNALS__',
    '__internal_unstable_listeners_function_id__']) {
    expectSealed(window, name)
  }
  assert.strictEqual(window.isShell, true)
  expectOrdinary(window, 'print')
  const internals = window.__SHELL_INTERNALS__
  for (const name of ['postMessage', 'metadata', '__SHELL_PATTERN__', 'ipc', 'convertFileSrc', 'transformCallback',
    'unregisterCallback', 'runCallback', 'callbacks', 'invoke']) {
    expectSealed(internals, name)
  }
  expectOrdinary(internals, 'plugins')
  expectOrdinary(window.__SHELL_EVENT_PLUGIN_INTERNALS__, 'unregisterListener')
  assert.deepStrictEqual(JSON.parse(JSON.stringify(internals.plugins)), { path: { sep: '/', delimiter: ':' } })
  assert.deepStrictEqual(JSON.parse(JSON.stringify(internals.metadata)),
    { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } })
  assert.ok(Object.isFrozen(window.ipc))
  assert.ok(Object.isFrozen(internals.ipc))
  assert.ok(Object.isFrozen(internals.__SHELL_PATTERN__))
  assert.strictEqual(internals.__SHELL_PATTERN__.pattern, 'brownfield')
  assert.ok(!internals.postMessage.toString().includes(key), 'postMessage source shows no key')
  assert.strictEqual(internals.convertFileSrc('a b/c'), 'asset://localhost/a%20b%2Fc')
  assert.strictEqual(internals.convertFileSrc('plugin:x|y', 'ipc'), 'ipc://localhost/plugin%3Ax%7Cy')
}

async function refusedPrint() {
  const page = makePage(refuse('Command plugin:webview|print not allowed by ACL'))
  await assert.rejects(page.window.print(), (e) => e === 'Command plugin:webview|print not allowed by ACL')
  assert.strictEqual(page.fetches.length, 1)
  const { url, init } = page.fetches[0]
  assert.strictEqual(url, 'ipc://localhost/plugin%3Awebview%7Cprint')
  assert.strictEqual(init.method, 'POST')
  assert.strictEqual(init.body, '{}')
  assert.strictEqual(new Headers(init.headers).get('Content-Type'), 'application/json')
  assert.strictEqual(new Headers(init.headers).get('Shell-Invoke-Key'), key)
  assert.match(new Headers(init.headers).get('Shell-Callback'), /^\d+$/)
  assert.match(new Headers(init.headers).get('Shell-Error'), /^\d+$/)
  assert.strictEqual(page.window.__SHELL_INTERNALS__.callbacks.size, 0, 'both callbacks are gone')
}

async function headersAndBodies() {
  const page = makePage(answer(200, { 'Shell-Response': 'ok', 'Content-Type': 'application/json' }, '{"r":1}'))
  const invoke = page.window.__SHELL_INTERNALS__.invoke
  const payload = page.make(`{ m: new Map([['a', 1]]), u: new Uint8Array([1, 2]), b: new Uint8Array([3]).buffer,
    own: { __SHELL_TO_IPC_KEY__: () => 'mine' } }`)
  const given = { 'Shell-Invoke-Key': 'forged', 'X-A': '1', 'content-type': 'text/forged' }
  const result = await invoke('c', payload, { headers: given })
  assert.deepStrictEqual(JSON.parse(JSON.stringify(result)), { r: 1 })  // made in the page's realm
  let init = page.fetches[0].init
  // The request's own headers replace given ones whatever their case; nothing is sent twice.
  assert.strictEqual(new Headers(init.headers).get('Shell-Invoke-Key'), key)
  assert.strictEqual(new Headers(init.headers).get('Content-Type'), 'application/json')
  assert.strictEqual(new Headers(init.headers).get('X-A'), '1')
  assert.deepStrictEqual(JSON.parse(init.body), { m: { a: 1 }, u: [1, 2], b: [3], own: 'mine' })

  await invoke('c', [1, 2, 300])
  init = page.fetches[1].init
  assert.strictEqual(new Headers(init.headers).get('Content-Type'), 'application/octet-stream')
  assert.deepStrictEqual(Array.from(init.body), [1, 2, 44])

  const text = makePage(answer(200, { 'Shell-Response': 'ok', 'Content-Type': 'text/plain,x' }, 'hi'))
  assert.strictEqual(await text.window.__SHELL_INTERNALS__.invoke('c'), 'hi')
  const raw = makePage(answer(200, { 'Shell-Response': 'ok', 'Content-Type': 'application/octet-stream' }, 'ab'))
  const buffer = await raw.window.__SHELL_INTERNALS__.invoke('c')
  assert.deepStrictEqual(Array.from(new Uint8Array(buffer)), [97, 98])
  const refused = makePage(answer(405, { 'Content-Type': 'text/plain' }, 'only POST and OPTIONS are allowed'))
  await assert.rejects(refused.window.__SHELL_INTERNALS__.invoke('c'), (e) => e === 'only POST and OPTIONS are allowed')
}

async function fallback() {
  const page = makePage(() => Promise.reject(new TypeError('blocked')))
  const internals = page.window.__SHELL_INTERNALS__
  const first = internals.invoke('plugin:webview|print', page.make('{ a: new Uint8Array([5]) }'), { headers: { h: 'v' } })
  await new Promise((resolve) => setTimeout(resolve, 10))
  assert.strictEqual(page.fetches.length, 1)
  assert.ok(page.warnings.some((w) => w.startsWith('IPC custom protocol failed')))
  assert.strictEqual(page.posted.length, 1)
  const message = JSON.parse(page.posted[0])
  assert.deepStrictEqual(Object.keys(message), ['cmd', 'callback', 'error', 'options', 'payload', '__SHELL_INVOKE_KEY__'])
  assert.strictEqual(message.cmd, 'plugin:webview|print')
  assert.deepStrictEqual(message.options, { headers: { h: 'v' }, customProtocolIpcBlocked: true })
  assert.deepStrictEqual(message.payload, { a: [5] })
  assert.strictEqual(message.__SHELL_INVOKE_KEY__, key)
  internals.runCallback(message.error, 'refused')
  await assert.rejects(first, (e) => e === 'refused')

  internals.invoke('again')
  assert.strictEqual(page.fetches.length, 1, 'no fetch once the scheme has failed')
  assert.strictEqual(JSON.parse(page.posted[1]).options.customProtocolIpcBlocked, true)

  internals.runCallback(123, null)
  assert.ok(page.warnings.some((w) => w.startsWith('[SHELL]') && w.includes("Couldn't find callback id 123")))
}

async function events() {
  const { window } = makePage(refuse('x'))
  const internals = window.__SHELL_INTERNALS__
  const seen = []
  const handlerId = internals.transformCallback((e) => seen.push(e))
  window.__internal_unstable_listeners_object_id__ = { ev: { 5: { target: 'main', handlerId } } }
  window.__internal_unstable_listeners_function_id__({ event: 'ev', payload: 1 }, [6, 5])
  assert.deepStrictEqual(seen, [{ event: 'ev', payload: 1, id: 5 }])
  // The script the bridge evaluates for an event reaches the same listener.
  vm.runInContext(input.event, window)
  assert.strictEqual(seen.length, 2)
  assert.deepStrictEqual(JSON.parse(JSON.stringify(seen[1])), { event: 'ev', payload: 1, id: 5 })
  // Before the page scripts have run, the event goes nowhere and nothing throws.
  vm.runInContext(input.event, vm.createContext({ window: {} }))
  window.__SHELL_EVENT_PLUGIN_INTERNALS__.unregisterListener('ev', 5)
  assert.ok(!internals.callbacks.has(handlerId))
}

async function dragRegions() {
  const page = makePage(refuse('refused'))
  const press = (type, target, detail, extra = {}) => {
    const path = []
    for (let n = target; n; n = n.parent) path.push(n)
    path.push({ notAnElement: true })
    const event = Object.assign({ type, target, detail, button: 0, clientX: 1, clientY: 1, stopped: false,
      prevented: false, composedPath: () => path, preventDefault() { this.prevented = true },
      stopImmediatePropagation() { this.stopped = true } }, extra)
    for (const fn of page.listeners[type] || []) fn(event)
    return event
  }
  const commands = () => page.fetches.map((f) => decodeURIComponent(f.url.slice('ipc://localhost/'.length)))
  const div = (attrs, parent) => new HTMLElement('DIV', attrs, parent)
  const region = div({ 'data-shell-drag-region': '' })
  const deep = div({ 'data-shell-drag-region': 'deep' })
  const cases = [
    ['region itself', region, true],
    ['child of a plain region', div({}, region), false],
    ['child of a deep region', div({}, deep), true],
    ['button in a deep region', new HTMLElement('BUTTON', {}, deep), false],
    ['role=tab in a deep region', div({ role: 'tab' }, deep), false],
    ['tabindex=-1 in a deep region', div({ tabindex: '-1' }, deep), true],
    ['contenteditable=false in a deep region', div({ contenteditable: 'false' }, deep), true],
    ['contenteditable in a deep region', div({ contenteditable: '' }, deep), false],
    ['opted out inside a deep region', div({}, div({ 'data-shell-drag-region': 'false' }, deep)), false],
    ['marked button', new HTMLElement('BUTTON', { 'data-shell-drag-region': 'true' }), true],
    ['unknown value passes over', div({ 'data-shell-drag-region': 'x' }, deep), true],
    ['no region', div({}), false]
  ]
  for (const [name, target, dragged] of cases) {
    const before = page.fetches.length
    const e = press('mousedown', target, 1)
    assert.strictEqual(e.prevented && e.stopped, dragged, name)
    assert.strictEqual(page.fetches.length - before, dragged ? 1 : 0, name)
  }
  assert.ok(commands().every((c) => c === 'plugin:window|start_dragging'))
  assert.strictEqual(press('mousedown', region, 1, { button: 1 }).prevented, false)
  assert.strictEqual(press('mousedown', region, 3).prevented, false)

  const before = page.fetches.length
  const second = press('mousedown', region, 2)
  if (os === 'macos') {
    assert.strictEqual(second.prevented, false)
    press('mouseup', region, 2, { clientX: 5 })
    assert.strictEqual(page.fetches.length, before, 'a moved double click does not toggle')
    press('mousedown', region, 2)
    press('mouseup', region, 2)
  } else {
    assert.strictEqual(second.prevented, true)
    assert.strictEqual((page.listeners.mouseup || []).length, 0)
  }
  assert.deepStrictEqual(commands().slice(before), ['plugin:window|internal_toggle_maximize'])
}

// A channel's scripts against the two internals they call: messages arrive in order with their
// index, the large one after its fetch; a fetch that fails goes to console.error only.
async function channelMessages() {
  const run = async (fetched) => {
    const page = { calls: [], invoked: [], errors: [] }
    const sandbox = {
      __SHELL_INTERNALS__: {
        runCallback: (id, data) => page.calls.push([id, data]),
        invoke: (...args) => { page.invoked.push(args); return fetched }
      },
      console: { error: (e) => page.errors.push(e) }
    }
    sandbox.window = sandbox
    vm.createContext(sandbox)
    for (const script of input.channel) vm.runInContext(script, sandbox)
    await new Promise((resolve) => setTimeout(resolve, 0))
    return page
  }
  const ok = await run(Promise.resolve('fetched'))
  assert.deepStrictEqual(Array.from(new Uint8Array(ok.calls[0][1].message)), [1, 2])
  assert.deepStrictEqual(JSON.parse(JSON.stringify(ok.calls.slice(1))),
    [[41, { message: { a: 1 }, index: 1 }], [41, { end: true, index: 3 }], [41, { message: 'fetched', index: 2 }]])
  assert.deepStrictEqual([ok.calls[0][0], ok.calls[0][1].index], [41, 0])
  assert.strictEqual(ok.invoked.length, 1)
  const [command, payload, options] = ok.invoked[0]
  assert.deepStrictEqual([command, payload], ['plugin:__SHELL_CHANNEL__|fetch', null])
  assert.match(options.headers['Shell-Channel-Id'], /^\d+$/)
  assert.deepStrictEqual(ok.errors, [])

  const failed = await run(Promise.reject('gone'))
  assert.deepStrictEqual(failed.calls.map((c) => c[1].index), [0, 1, 3])
  assert.deepStrictEqual(failed.errors, ['gone'])
}

;(async () => {
  for (const test of [globals, refusedPrint, headersAndBodies, fallback, events, channelMessages, dragRegions]) {
    try {
      await test()
    } catch (e) {
      console.error(test.name + ': ' + (e && e.stack ? e.stack : e))
      process.exit(1)
    }
  }
  console.log('ok')
})()
