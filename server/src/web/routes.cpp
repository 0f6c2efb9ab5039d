// Routes: each resource's installer over one store.
#include "web/routes.h"

#include <ctime>
#include <memory>

#include "web/installers.h"

namespace korvane_server {

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills this call's own tm, where gmtime would share one between threads.
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

void InstallRoutes(Router& router, Store& store, const AppSettings& settings) {
  InstallResultRoutes(router, store, settings);
  // The routes share ownership of one cache, which holds the store by reference, so the store must
  // outlive them.
  InstallBrowseRoutes(
      router, store,
      std::make_shared<RankingCache>(store, settings.rankingSeconds, settings.minGroup));
  InstallExportRoutes(router, store, settings);
  InstallErrorPages(router, settings);
}

}  // namespace korvane_server
