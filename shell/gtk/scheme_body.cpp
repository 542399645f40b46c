// The body reader: the one place where the shell runs the engine's code in a second process.
//
// Why it exists. The only way WebKitGTK hands a custom-scheme handler a request body is
// webkit_uri_scheme_request_get_http_body(), and that crashes the calling process (SIGSEGV)
// when the page sent a Blob, or FormData holding a Blob or File: the blob's bytes live in
// another process and the accessor dereferences a registry this process does not have.
// Nothing in the request's method or headers tells such a body from plain bytes, and any page
// can send one, so calling the accessor on the main thread would let a page end the shell.
//
// The engine fault. The accessor faults inside itself, before it returns a stream. The
// accessor appeared in WebKitGTK 2.40; the fault is confirmed on 2.50.6, and versions before it
// were not tried. EngineFault.TheBodyAccessorFaultsOnBlobBodies
// (tests/gtk/engine_fault_test.cpp, the ctest "gtk.engine_fault", label "engine-fault") calls
// the accessor on Blob bodies in a forked copy of the test process and expects that copy to die.
// The day that test fails because the bodies were read, the installed engine has the fix:
// from that version on, this reader and its process can go, and the accessor can be called on
// the main thread.
//
//
// How. The accessor runs in the body reader's process (shell/linux/body_reader.cpp: how it
// runs, what it guarantees and what it cannot), so a fault in it ends only that process.
// Every request whose body was asked for gets an answer: its bytes, "too large", or
// "unreadable" (a Blob, a reader that could not be started, a read that outlived
// kBodyReadWait). A body longer than the cap is measured through the stream without being
// kept, and refused before any of it is copied into the shell's memory.
#include "shell/gtk/scheme_body.hpp"

#include <algorithm>
#include <vector>

#include "shell/gtk/glib_ptr.hpp"
#include "shell/linux/body_reader.hpp"

namespace nesk::gtk {

namespace {

struct BodyJob {
    WebKitURISchemeRequest* request = nullptr;
    std::size_t max_bytes = 0;
    std::vector<std::uint8_t>* body = nullptr;
    enum class Result { Unread, TooLarge, Read } result = Result::Unread;
};

// Scratch space for the first pass; the reader is the only one to use it.
std::uint8_t g_first_pass[64 * 1024];

// Reads until `size` bytes or the end; the count read, or -1 on an error.
gssize read_up_to(GInputStream* stream, std::uint8_t* into, std::size_t size) {
    gsize read = 0;
    if (!g_input_stream_read_all(stream, into, size, &read, nullptr, nullptr)) return -1;
    return static_cast<gssize>(read);
}

void read_body(void* data) {
    auto& job = *static_cast<BodyJob*>(data);
    GlibPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(job.request));
    if (!stream) {
        job.result = BodyJob::Result::Read;  // no body at all
        return;
    }
    const std::size_t first = std::min(sizeof g_first_pass, job.max_bytes + 1);
    gssize got = read_up_to(stream.get(), g_first_pass, first);
    if (got >= 0 && static_cast<std::size_t>(got) < first) {
        job.body->assign(g_first_pass, g_first_pass + got);
        job.result = BodyJob::Result::Read;
        return;
    }
    // Longer: measure the rest through the stream, keeping nothing, before copying any of it.
    std::size_t length = got < 0 ? 0 : static_cast<std::size_t>(got);
    while (got >= 0 && length <= job.max_bytes) {
        got = g_input_stream_skip(stream.get(), job.max_bytes + 1 - length, nullptr, nullptr);
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    stream.reset();
    if (got < 0) return;
    if (length > job.max_bytes) {
        job.result = BodyJob::Result::TooLarge;
        return;
    }
    stream.reset(webkit_uri_scheme_request_get_http_body(job.request));
    if (!stream) return;
    job.body->resize(length);
    if (read_up_to(stream.get(), job.body->data(), length) == static_cast<gssize>(length))
        job.result = BodyJob::Result::Read;
}

}  // namespace

BodyRead read_scheme_request_body(WebKitURISchemeRequest* request, std::size_t max_bytes,
                                  std::chrono::milliseconds wait) {
    std::vector<std::uint8_t> body;
    BodyJob job{request, max_bytes, &body};
    if (run_in_body_reader(&read_body, &job, wait) != ReaderOutcome::Done) return BodyFailure::Unreadable;
    switch (job.result) {
        case BodyJob::Result::Read: return body;
        case BodyJob::Result::TooLarge: return BodyFailure::TooLarge;
        case BodyJob::Result::Unread: break;
    }
    return BodyFailure::Unreadable;
}

}  // namespace nesk::gtk
