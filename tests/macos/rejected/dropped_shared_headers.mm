// expect: 'headers_' is a private member of 'nesk::HttpResponse'
// An adapter that puts an answer's headers together itself, and so can drop the shared ones;
// only complete_headers reads them.
#import <Foundation/Foundation.h>

#include "base/http.hpp"

NSDictionary<NSString*, NSString*>* fields_of(const nesk::HttpResponse& response) {
  NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
  for (const auto& h : response.headers_) fields[@(h.name.c_str())] = @(h.value.c_str());
  return fields;
}
