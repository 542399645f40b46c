#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/scheme_tasks.hpp"

#include <stdexcept>
#include <string>

#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/app/web_view_scheme_request.hpp"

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
    auto tasks = _tasks.lock();
    if (!tasks) return;
    nesk::from_toolkit([&] { tasks->stop(urlSchemeTask); });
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

// A task the engine started: held until it is answered or the engine stops it (the table then
// lets it go), so it is never sent anything after the stop.
class EngineTask final : public SchemeTask {
public:
    explicit EngineTask(id<WKURLSchemeTask> task) : SchemeTask((__bridge const void*)task), task_(task) {}

    bool open() const override { return true; }
    void finish(const HttpResponse& response) override;

private:
    id<WKURLSchemeTask> task_;
};

void EngineTask::finish(const HttpResponse& response) {
    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    for (const auto& h : complete_headers(response)) fields[ns_string(h.name)] = ns_string(h.value);
    NSURL* url = task_.request.URL;
    NSHTTPURLResponse* answer = url ? [[NSHTTPURLResponse alloc] initWithURL:url
                                                                  statusCode:response.status
                                                                 HTTPVersion:@"HTTP/1.1"
                                                                headerFields:fields]
                                    : nil;
    NSData* data = [NSData dataWithBytes:response.body.data() length:response.body.size()];
    @try {
        if (answer) {
            [task_ didReceiveResponse:answer];
            [task_ didReceiveData:data];
            [task_ didFinish];
        } else {
            // An answer needs an address to answer for; a task without one can only fail.
            [task_ didFailWithError:[NSError errorWithDomain:NSURLErrorDomain code:NSURLErrorBadURL userInfo:nil]];
        }
    } @catch (NSException*) {
        // The engine let go of the task between the stop we were told of and the answer.
    }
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
    for (auto& registration : schemes) {
        check_scheme_registration(registration);
        const std::string name = registration.scheme;
        NeskSchemeHandler* handler = [[NeskSchemeHandler alloc] initWithTasks:tasks
                                                                 registration:std::move(registration)];
        bool refused = false;
        @try {
            [configuration setURLSchemeHandler:handler forURLScheme:ns_string(name)];
        } @catch (NSException*) {
            // The engine raises for schemes it handles itself.
            refused = true;
        }
        if (refused) throw std::runtime_error("failed to register the URL scheme handler for \"" + name + "\"");
    }
    return tasks;
}

void SchemeTasks::start(id<WKURLSchemeTask> task, const SchemeRegistration& registration) {
    NSURLRequest* request = task.request;
    HttpRequest converted{std_string(request.HTTPMethod), std_string(request.URL.absoluteString), headers_of(request)};
    BodyReader read_body = [request]() -> BodyRead {
        if (NSData* data = request.HTTPBody) return bytes_of(data);
        if (NSInputStream* stream = request.HTTPBodyStream)
            return read_within([stream] { return read_stream(stream); });
        return std::vector<std::uint8_t>{};
    };
    table_->start(std::make_unique<EngineTask>(task), std::move(converted), std::move(read_body), registration.handler);
}

void SchemeTasks::stop(id<WKURLSchemeTask> task) { table_->stop((__bridge const void*)task); }

}  // namespace nesk::macos
