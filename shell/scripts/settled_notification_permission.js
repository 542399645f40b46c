(() => {
  const N = window.Notification;
  if (typeof N !== 'function' || typeof N.requestPermission !== 'function') return;
  const ask = N.requestPermission;
  Object.defineProperty(N, 'requestPermission', {
    configurable: true, writable: true, enumerable: true,
    value: function requestPermission() {
      const callback = arguments[0];
      const settled = N.permission;
      if (settled === 'default') return ask.apply(N, arguments);
      if (typeof callback === 'function') queueMicrotask(() => callback(settled));
      return Promise.resolve(settled);
    },
  });
})();
