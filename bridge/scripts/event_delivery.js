// Event delivery: the shell calls this with an event and the ids of the listeners to reach.
;(function () {
  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: function (eventData, ids) {
      const all = window['__internal_unstable_listeners_object_id__']
      const listeners = (all && all[eventData.event]) || {}
      for (const id of ids) {
        const listener = listeners[id]
        if (listener) {
          eventData.id = id
          window.__SHELL_INTERNALS__.runCallback(listener.handlerId, eventData)
        }
      }
    }
  })
})()
