// Form_Load: creates the engine objects, probes for the OpenGL and Direct3D
// libraries, resets the detail counts and shows the intro text.
#include "form_load.h"

#include "model/areas.h"
#include "platform/bstr.h"
#include "platform/error_text.h"

namespace korvane {

namespace {

// Packs a failed step into a Failed result: hr is kept as the error and also turned into the
// description, so callers pass the failing code itself, and source names the step in words.
FormLoadResult Failure(HRESULT hr, const std::wstring& source) {
  FormLoadResult result;
  result.outcome = FormLoadResult::Outcome::Failed;
  result.error = hr;
  result.source = source;
  result.description = ErrorText(hr);
  return result;
}

// Asks the engine whether a library can be found; a count above 0 means yes.
HRESULT Probe(ISystemInfo& sys, const wchar_t* library, Flag& present) {
  const Bstr anyFolder(L"");
  const Bstr name(library);
  // The three calls build on one another on the same object: scope first, then file name, then the
  // result. The first that fails ends the probe with its code.
  HRESULT hr = sys.ProbeScope(2, anyFolder.get());
  if (FAILED(hr)) return hr;
  hr = sys.put_ProbeFile(name.get());
  if (FAILED(hr)) return hr;
  long found = 0;
  hr = sys.get_ProbeResult(&found);
  if (FAILED(hr)) return hr;
  // Written only after all three calls succeeded, so on a failure present keeps its earlier value.
  // A count of 0 gives kFalse with S_OK: a missing library is an answer, not an error.
  present = found > 0 ? kTrue : kFalse;
  return S_OK;
}

// The area's library is missing: its box is unchecked and disabled.
void DisableArea(IFormView& view, Area area) {
  // Both steps matter: Check1_Click passes over disabled boxes, so a box left checked here would
  // stay checked.
  view.SetCheck(BoxOf(area), CheckState::Unchecked);
  view.EnableCheck(BoxOf(area), false);
}

}  // namespace

std::wstring IntroText(const std::wstring& webSite) {
  const std::wstring crlf = L"\r\n";
  return L"Korvane" + crlf + L"The Zentrix Test and Tune-up Kit." + crlf + crlf +
         L"To run the tests, simply click on the Go button, and watch the show. The tests will "
         L"take several minutes. The status window at the lower left will tell you what is "
         L"being tested. When the tests are complete, a report will appear in place of this "
         L"message." +
         crlf + crlf +
         L"You can copy the report or any part of it to the clipboard for use in "
         L"word-processing documents or e-mail. Korvane also saves its results in a file, "
         L"\"Korvane Results.html\", on the Windows desktop, or in c:\\ if the desktop is not "
         L"found." +
         crlf + crlf +
         L"You can upload your results to the web by double-clicking on \"Korvane "
         L"Results.html\", which will be created on the windows desktop (or c:\\), and then "
         L"clicking on its Upload button." +
         crlf + crlf +
         L"If you want to know more about the function of individual controls in this "
         L"application, click on the '?' icon at the upper right, and then click on the "
         L"control of interest." +
         crlf + crlf +
         L"To find out more about what each test in Korvane is doing and how you can use that "
         L"information to tune up your computer, come to the Korvane web site, " +
         webSite + L"." + crlf;
}

// Works in order and returns at the first failure. What earlier steps stored in the model or
// disabled in the view then stays, and the intro text is not shown.
FormLoadResult Form_Load(IFormView& view, ResultsModel& model, IEngineFactory& factory,
                         const std::wstring& webSite) {
  HRESULT hr = CreateObject(factory, CLSID_SystemInfo, model.sysInfo);
  // Tested before the general failure check, which would otherwise catch this code too and report
  // Failed instead of EngineMissing. The user is told here, so source and description stay empty.
  if (IsCannotCreateObject(hr)) {
    view.ShowMessage(L"Please install and register the KV98 ActiveX object", L"Korvane", MB_OK);
    FormLoadResult result;
    result.outcome = FormLoadResult::Outcome::EngineMissing;
    result.error = hr;
    return result;
  }
  // Any other failure from here on ends the program.
  if (FAILED(hr) || !model.sysInfo)
    return Failure(FAILED(hr) ? hr : E_POINTER, L"Creating SystemInfo");

  // The check above rules out a null pointer, so the dereference holds. A creation that succeeds
  // without giving an object is reported as E_POINTER, because its own code would read as success.
  ISystemInfo& sys = *model.sysInfo.Get();
  hr = Probe(sys, L"Opengl32.dll", model.bOpenGL);
  if (FAILED(hr)) return Failure(hr, L"Looking for Opengl32.dll");
  if (model.bOpenGL == kFalse) DisableArea(view, Area::OpenGL);

  // Unlike the other two probes, a missing library here only sets the flag; no box is disabled.
  hr = Probe(sys, L"Ddraw.dll", model.bDirectDraw);
  if (FAILED(hr)) return Failure(hr, L"Looking for Ddraw.dll");

  hr = Probe(sys, L"d3dim.dll", model.bDirect3D);
  if (FAILED(hr)) return Failure(hr, L"Looking for d3dim.dll");
  if (model.bDirect3D == kFalse) DisableArea(view, Area::Direct3D);

  if (FAILED(hr = CreateObject(factory, CLSID_CpuTest, model.cpuTest))) {
    return Failure(hr, L"Creating CpuTest");
  }
  if (FAILED(hr = CreateObject(factory, CLSID_VideoTest, model.videoTest))) {
    return Failure(hr, L"Creating VideoTest");
  }
  if (FAILED(hr = CreateObject(factory, CLSID_MemoryTest, model.memTest))) {
    return Failure(hr, L"Creating MemoryTest");
  }
  if (FAILED(hr = CreateObject(factory, CLSID_DiskTest, model.diskTest))) {
    return Failure(hr, L"Creating DiskTest");
  }
  if (FAILED(hr = CreateObject(factory, CLSID_AppSimTest, model.appSimTest))) {
    return Failure(hr, L"Creating AppSimTest");
  }

  // Only the counts go back to 0; the entries they count are not cleared here.
  model.cpu.count = 0;
  model.icpuDetail.count = 0;
  model.vid.count = 0;
  model.gl.count = 0;
  model.dd.count = 0;
  model.dd1.count = 0;
  model.mem.count = 0;
  model.nDiskDetails = 0;

  // Comes last, so the intro text appears only once every object exists and the probes are done.
  // The default result already means Loaded with S_OK.
  view.SetReport(IntroText(webSite));
  return FormLoadResult();
}

void Check1_Click(IFormView& view, int index) {
  if (index != 0) return;
  // Read once before the loop, so every enabled box gets the same state. With box 0 checked and
  // OpenGL disabled, the enabled areas become checked and OpenGL stays as it is.
  const CheckState all = view.Check(0);
  for (const AreaRow& row : Areas()) {
    // A disabled box belongs to a missing library and stays unchecked.
    if (view.CheckEnabled(BoxOf(row.area))) view.SetCheck(BoxOf(row.area), all);
  }
}

}  // namespace korvane
