#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"
#include "tests/support/KeepAssetsRoot.h"
#include "tests/support/TempDir.h"

namespace render_test {

// An assets folder of the test's own, with the render components registered.
class AssetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterRenderComponents();
    engine::Resources::SetRoot(dir.Path());
  }
  void TearDown() override { engine::Resources::ClearCache(); }

  // The load error for a one-object template with `components`, or "" when it loads.
  std::string LoadError(const std::string& components, const std::string& children = "[]") {
    static int serial = 0;
    const std::string name = "Case" + std::to_string(++serial);
    dir.Write(name + ".json", R"({"components": )" + components + R"(, "children": )" + children + "}");
    engine::LogCapture log;
    if (engine::Resources::LoadTemplate(name)) return "";
    return log.Lines().empty() ? "(no error line)" : log.Lines().back().text;
  }

  testing_support::KeepAssetsRoot keepRoot;
  testing_support::TempDir dir;
};

}  // namespace render_test
