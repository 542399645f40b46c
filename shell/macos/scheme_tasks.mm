#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/scheme_tasks.hpp"

#include <stdexcept>
#include <string>

#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/policy/web_view_scheme_request.hpp"

// One per registered scheme; the configuration keeps it alive as long as the web view.
@interface NeskSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithTasks:(std::weak_ptr<nesk::macos::SchemeTasks>)tasks
                 registration:(nesk::SchemeRegistration)registration;
@end

@implementation NeskSchemeHandler {
  std::weak_ptr<nesk::macos::SchemeTasks> _tasks;
  nesk::SchemeRegistration _registration;
}

- (instancetype)initWithTasks:(std::weak_ptr<nesk::macos::SchemeTasks>)tasks
                 registration:(nesk::SchemeRegistration)registration {
  if ((self = [super init])) {
    _tasks = std::move(tasks);
    _registration = std::move(registration);
  }
  return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  // A request that arrives after the web view's host went away is left to the engine.
  auto tasks = _tasks.lock();
  if (!tasks) return;
  nesk::from_toolkit([&] { tasks->start(urlSchemeTask, _registration); });
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
  if (auto tasks = _tasks.lock()) tasks->stop(urlSchemeTask);
}

@end

namespace nesk::macos {
namespace {

constexpr NSInteger kBodyChunk = 64 * 1024;

BodyRead bytes_of(NSData* data) {
    if (data.length > kMaxRequestBodyBytes) return BodyFailure::TooLarge;
    const auto* p = static_cast<const std::uint8_t*>(data.bytes);
    return std::vector<std::uint8_t>(p, p + data.length);
}

// Blocking reads: run through read_within, off the main thread and bounded by kBodyReadWait, so
// a stream the engine never fills cannot freeze the window.
BodyRead read_stream(NSInputStream* stream) {
    std::vector<std::uint8_t> body;
    [stream open];
    std::vector<std::uint8_t> chunk(kBodyChunk);
    while (stream.hasBytesAvailable) {
        const NSInteger n = [stream read:chunk.data() maxLength:chunk.size()];
        if (n < 0) {
            [stream close];
            return BodyFailure::Unreadable;
        }
        if (n == 0) break;
        if (body.size() + static_cast<std::size_t>(n) > kMaxRequestBodyBytes) {
            [stream close];
            return BodyFailure::TooLarge;
        }
        body.insert(body.end(), chunk.begin(), chunk.begin() + n);
    }
    [stream close];
    return body;
}

std::vector<HttpHeader> headers_of(NSURLRequest* request) {
    std::vector<HttpHeader> headers;
    NSDictionary<NSString*, NSString*>* fields = request.allHTTPHeaderFields;
    for (NSString* name in fields.allKeys) headers.push_back({std_string(name), std_string(fields[name])});
    return headers;
}

}  // namespace

std::shared_ptr<SchemeTasks> SchemeTasks::install(WKWebViewConfiguration* configuration,
                                                  std::vector<SchemeRegistration> schemes, EventLoop& loop) {
    auto tasks = std::make_shared<SchemeTasks>(loop);
    tasks->self_ = tasks;
    for (auto& registration : schemes) {
        const std::string name = registration.scheme;
        const std::string failure = "failed to register the URL scheme handler for \"" + name + "\"";
        if (name.empty() || engine_reserved_scheme(name) || !registration.handler) throw std::runtime_error(failure);
        NeskSchemeHandler* handler = [[NeskSchemeHandler alloc] initWithTasks:tasks
                                                                  registration:std::move(registration)];
        bool refused = false;
        @try {
            [configuration setURLSchemeHandler:handler forURLScheme:ns_string(name)];
        } @catch (NSException*) {
            // The engine raises for schemes it handles itself.
            refused = true;
        }
        if (refused) throw std::runtime_error(failure);
    }
    return tasks;
}

void SchemeTasks::start(id<WKURLSchemeTask> task, const SchemeRegistration& registration) {
    NSUUID* identity = [NSUUID UUID];
    open_[identity] = task;

    // Every request reaches its handler, as on the other engines: a missing method, address or
    // header reads as empty text, which each scheme answers with its own refusal, readable by
    // the page. So no request is answered before its handler sees it.
    NSURLRequest* request = task.request;
    HttpRequest converted{std_string(request.HTTPMethod), std_string(request.URL.absoluteString),
                          headers_of(request)};
    // The body is read only if the handler asks for it, once its headers have passed.
    const BodyReader read_body = [request]() -> BodyRead {
        if (NSData* data = request.HTTPBody) return bytes_of(data);
        if (NSInputStream* stream = request.HTTPBodyStream) return read_within([stream] { return read_stream(stream); });
        return std::vector<std::uint8_t>{};
    };

    std::weak_ptr<SchemeTasks> weak = self_;
    EventLoop* loop = &loop_;
    SchemeResponder respond = [weak, loop, identity](HttpResponse response) {
        if (on_main_thread()) {
            if (auto tasks = weak.lock()) tasks->answer(identity, response);
            return;
        }
        // The engine is driven from the main thread only: a worker's answer goes through the
        // event loop's queue, in posting order with every other worker message, and the table is
        // looked up there, never here.
        loop->post([weak, identity, response = std::move(response)] {
            if (auto tasks = weak.lock()) tasks->answer(identity, response);
        });
    };
    registration.handler(std::move(converted), read_body, std::move(respond));
}

void SchemeTasks::stop(id<WKURLSchemeTask> task) {
    NSArray<NSUUID*>* identities = [open_ allKeysForObject:task];
    [open_ removeObjectsForKeys:identities];
}

void SchemeTasks::answer(NSUUID* identity, const HttpResponse& response) {
    id<WKURLSchemeTask> task = open_[identity];
    if (!task) return;  // stopped by the engine, or answered already
    [open_ removeObjectForKey:identity];

    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    for (const auto& h : complete_headers(response)) fields[ns_string(h.name)] = ns_string(h.value);
    NSURL* url = task.request.URL;
    NSHTTPURLResponse* answer = url ? [[NSHTTPURLResponse alloc] initWithURL:url
                                                                   statusCode:response.status
                                                                  HTTPVersion:@"HTTP/1.1"
                                                                 headerFields:fields]
                                    : nil;
    NSData* data = [NSData dataWithBytes:response.body.data() length:response.body.size()];
    @try {
        if (answer) {
            [task didReceiveResponse:answer];
            [task didReceiveData:data];
            [task didFinish];
        } else {
            [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain code:NSURLErrorBadURL userInfo:nil]];
        }
    } @catch (NSException*) {
        // The engine let go of the task between our check and the answer: nothing to tell it.
    }
}

}  // namespace nesk::macos
