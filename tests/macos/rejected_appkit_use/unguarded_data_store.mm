// A data store asked for by identifier outside @try: WebKit documents that it raises for an
// identifier it does not accept, which would end NESK past its start-up failure report.
// check_appkit_use.py must refuse it.
#import <WebKit/WebKit.h>

WKWebsiteDataStore* data_store(NSUUID* identifier) API_AVAILABLE(macos(14.0)) {
    return [WKWebsiteDataStore dataStoreForIdentifier:identifier];
}
