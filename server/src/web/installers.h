// The routes of each resource, installed by InstallRoutes.
#pragma once

#include <memory>

#include "http/router.h"
#include "store/store.h"
#include "web/ranking_cache.h"
#include "web/routes.h"

namespace korvane_server {

// POST /Offline.asp, GET /results/<id>, /api/results, /api/results/<id>.
void InstallResultRoutes(Router& router, Store& store, const AppSettings& settings);
// GET /, /search, /api/search, /cpu, /board, /top/cpu, /top/board, /compare.
void InstallBrowseRoutes(Router& router, Store& store,
                         const std::shared_ptr<RankingCache>& rankings);
// GET /search.csv.
void InstallExportRoutes(Router& router, Store& store, const AppSettings& settings);
// The pages of statuses answered without a route, and of a failing store.
void InstallErrorPages(Router& router, const AppSettings& settings);

}  // namespace korvane_server
