// The main window's load (engine objects, 3D library probes, intro text) and
// the handler of the area check boxes.
#pragma once

#include <windows.h>

#include <string>

#include "platform/engine_factory.h"
#include "model/results_model.h"
#include "view.h"

namespace korvane {

struct FormLoadResult {
  enum class Outcome {
    Loaded,         // engine objects created, boxes set, intro text shown
    EngineMissing,  // the engine is not installed; the user was told, nothing else done
    Failed,         // a later step failed: show error and description, then end the program
  };
  Outcome outcome = Outcome::Loaded;
  HRESULT error = S_OK;
  std::wstring source;       // the step that failed, e.g. "Creating CpuTest"
  std::wstring description;  // the system's text for error
};

// Runs once before the window is first shown. webSite is the product web
// site address that ends the intro text.
FormLoadResult Form_Load(IFormView& view, ResultsModel& model, IEngineFactory& factory,
                         const std::wstring& webSite);

// Box 0 ("All tests") sets every enabled area box to its own state; the other
// boxes do nothing here.
void Check1_Click(IFormView& view, int index);

// The text the report box shows until the first Go.
std::wstring IntroText(const std::wstring& webSite);

}  // namespace korvane
