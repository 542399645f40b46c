const listenersName = '__internal_unstable_listeners_object_id__'
Object.defineProperty(window, '__SHELL_EVENT_PLUGIN_INTERNALS__', {
  value: {
    unregisterListener: function (event, eventId) {
      const listeners = window[listenersName]
      if (!listeners || !listeners[event]) {
        return
      }
      const listener = listeners[event][eventId]
      if (listener) {
        window.__SHELL_INTERNALS__.unregisterCallback(listener.handlerId)
        delete listeners[event][eventId]
      }
    }
  }
})
