(function () {
  const x = __RAW_x__, y = __RAW_y__;
  const event = new MouseEvent('__RAW_type__', {
    button: __RAW_button__, buttons: __RAW_buttons__,
    clientX: x, clientY: y, screenX: window.screenX + x, screenY: window.screenY + y,
    detail: __RAW_detail__,
    ctrlKey: __RAW_ctrl__, altKey: __RAW_alt__, shiftKey: __RAW_shift__, metaKey: __RAW_meta__,
    view: window, bubbles: true, cancelable: true, composed: true
  });
  // These are read-only getters computed by the engine; the event carries the view point.
  for (const name of ['x', 'y', 'layerX', 'layerY', 'pageX', 'pageY']) {
    Object.defineProperty(event, name, { value: name.endsWith('Y') || name === 'y' ? y : x });
  }
  event.cancelBubble = false;
  const target = document.elementFromPoint(x, y);
  const proceed = target ? target.dispatchEvent(event) : true;
  // 'back' or 'forward' after a release; a press never moves through history.
  const navigation = '__RAW_navigation__';
  if (navigation && proceed && !event.defaultPrevented) window.history[navigation]();
})();
