// The HTTP layer's life: a server stopped before it runs, or stopped again
// after Run returned (as its destructor does), lets go of everything it
// holds, handler included.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "http/server.h"

namespace korvane_server {
namespace {

TEST(HttpServerLife, AServerFreesItsStateHoweverItWasStopped) {
  for (const bool run : {true, false}) {
    SCOPED_TRACE(run ? "stopped while running, then destroyed" : "stopped before it ran");
    auto held = std::make_shared<int>(0);  // the handler's: alive while the server's state is
    const std::weak_ptr<int> watch = held;
    {
      HttpServer server([held](Request&, Response&) {}, nullptr, HttpLimits{}, 1);
      held.reset();
      ASSERT_GT(server.Listen("127.0.0.1", 0), 0);
      if (run) {
        std::thread thread([&server] { server.Run(); });
        server.Stop();
        thread.join();
      } else {
        server.Stop();
      }
    }
    EXPECT_TRUE(watch.expired()) << "the server's state outlived it";
  }
}

}  // namespace
}  // namespace korvane_server
