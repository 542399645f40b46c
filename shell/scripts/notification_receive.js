;(function () {
  const receive = window[__TEMPLATE_receiver__]
  if (typeof receive === 'function') receive(__TEMPLATE_message__)
})()
