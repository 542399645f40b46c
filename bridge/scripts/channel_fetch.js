window.__SHELL_INTERNALS__.invoke('__RAW_command__', null, { headers: { 'Shell-Channel-Id': '__RAW_queue_id__' } }).then(function (response) { __RAW_deliver__ }).catch(console.error)
