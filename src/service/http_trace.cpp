/*
 * Keeps one process-wide observer of HTTP exchanges and turns an exchange into a one-line
 * description. ObserveHttp replaces the observer, and ReportHttp calls it only when one is set.
 */
#include "service/http_trace.h"

#include <cstdio>

namespace xamu {
namespace {

HttpObserver& Observer() {
  // A function-local static is built on first use, so a report made before any observer is set
  // finds an empty function and is dropped.
  static HttpObserver observer;
  return observer;
}

}  // namespace

std::string DescribeExchange(const HttpExchange& e) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f s", e.seconds);
  const std::string proxy = e.proxy.empty()       ? "none"
                            : e.environment_proxy ? e.proxy + " (the environment's)"
                                                  : e.proxy;
  return e.method + " " + e.url + (e.action.empty() ? "" : " " + e.action) + " proxy " + proxy +
         ": " + (e.error.empty() ? "HTTP " + std::to_string(e.status) : e.error) + " in " + seconds;
}

void ObserveHttp(HttpObserver observer) {
  Observer() = std::move(observer);
}

void ReportHttp(const HttpExchange& exchange) {
  if (const HttpObserver& observer = Observer()) observer(exchange);
}

}  // namespace xamu
