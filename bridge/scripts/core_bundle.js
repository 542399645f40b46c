// Core bundle: prototype freeze (when configured), pattern, dispatcher, core functions and
// event delivery, run in this order inside one function.
;(function () {
  __RAW_freeze_prototype__
  __RAW_pattern__
  __RAW_dispatcher__
  __RAW_core__
  __RAW_event_delivery__
})()
