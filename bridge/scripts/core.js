// Core: callback registry and invoke.
;(function () {
  const internals = window.__SHELL_INTERNALS__
  const callbacks = new Map()
  const waiting = []
  let polling = false

  // Callback ids are random; one call to the generator fills a batch of them.
  const randomIds = new Uint32Array(64)
  let randomIdsLeft = 0

  function randomId() {
    if (randomIdsLeft === 0) {
      window.crypto.getRandomValues(randomIds)
      randomIdsLeft = randomIds.length
    }
    randomIdsLeft -= 1
    return randomIds[randomIdsLeft]
  }

  function convertFileSrc(filePath, protocol) {
    const scheme = protocol === undefined ? 'asset' : protocol
    return scheme + '://localhost/' + encodeURIComponent(filePath)
  }

  function unregisterCallback(id) {
    callbacks.delete(id)
  }

  function transformCallback(callback, once) {
    let id = randomId()
    while (callbacks.has(id)) {
      id = randomId()
    }
    callbacks.set(id, function (data) {
      if (once) {
        unregisterCallback(id)
      }
      return callback && callback(data)
    })
    return id
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id)
    if (callback) {
      callback(data)
    } else {
      console.warn(
        "[SHELL] Couldn't find callback id " + id +
          '. The page may have been reloaded while the request was in flight.'
      )
    }
  }

  function flushWaiting() {
    if (!internals.ipc) {
      return false
    }
    const calls = waiting.splice(0, waiting.length)
    for (const call of calls) {
      call()
    }
    return true
  }

  function invoke(cmd, payload, options) {
    const args = payload === undefined ? {} : payload
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (result) {
        resolve(result)
        unregisterCallback(error)
      }, true)
      const error = transformCallback(function (reason) {
        reject(reason)
        unregisterCallback(callback)
      }, true)
      const send = function () {
        internals.ipc({ cmd: cmd, callback: callback, error: error, payload: args, options: options })
      }
      if (internals.ipc) {
        send()
        return
      }
      waiting.push(send)
      if (!polling) {
        polling = true
        const timer = setInterval(function () {
          if (flushWaiting()) {
            clearInterval(timer)
            polling = false
          }
        }, 50)
      }
    })
  }

  Object.defineProperty(internals, 'convertFileSrc', { value: convertFileSrc })
  Object.defineProperty(internals, 'transformCallback', { value: transformCallback })
  Object.defineProperty(internals, 'unregisterCallback', { value: unregisterCallback })
  Object.defineProperty(internals, 'runCallback', { value: runCallback })
  Object.defineProperty(internals, 'callbacks', { value: callbacks })
  Object.defineProperty(internals, 'invoke', { value: invoke })
})()
