// Drag regions: a press inside an element marked data-shell-drag-region moves the window.
const osName = __TEMPLATE_os_name__
const attribute = 'data-shell-drag-region'
const clickableTags = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'])
const clickableRoles = new Set([
  'button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'
])

function isClickable(element) {
  if (clickableTags.has(element.tagName)) {
    return true
  }
  if (element.hasAttribute('contenteditable') && element.getAttribute('contenteditable') !== 'false') {
    return true
  }
  if (element.hasAttribute('tabindex') && element.getAttribute('tabindex') !== '-1') {
    return true
  }
  const role = element.getAttribute('role')
  return role !== null && clickableRoles.has(role)
}

function inDragRegion(event) {
  for (const node of event.composedPath()) {
    if (!(node instanceof HTMLElement)) {
      continue
    }
    if (!node.hasAttribute(attribute)) {
      if (isClickable(node)) {
        return false
      }
      continue
    }
    const value = node.getAttribute(attribute)
    if (value === 'false') {
      return false
    }
    if (value === 'deep') {
      return true
    }
    if (value === '' || value === 'true') {
      return node === event.target
    }
  }
  return false
}

function invokeWindow(command) {
  window.__SHELL_INTERNALS__.invoke('plugin:window|' + command)
}

let pressX = 0
let pressY = 0

document.addEventListener('mousedown', function (event) {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !inDragRegion(event)) {
    return
  }
  if (osName === 'macos' && event.detail === 2) {
    pressX = event.clientX
    pressY = event.clientY
    return
  }
  event.preventDefault()
  event.stopImmediatePropagation()
  invokeWindow(event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging')
})

if (osName === 'macos') {
  document.addEventListener('mouseup', function (event) {
    if (
      event.button === 0 &&
      event.detail === 2 &&
      event.clientX === pressX &&
      event.clientY === pressY &&
      inDragRegion(event)
    ) {
      invokeWindow('internal_toggle_maximize')
    }
  })
}
