#include "transprt/menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "framework/answers.h"
#include "framework/error_trap.h"
#include "framework/input.h"
#include "framework/menu.h"
#include "framework/named_question.h"
#include "framework/report_texts.h"
#include "host/screen.h"
#include "ledger/report_stops.h"
#include "transprt/pass.h"
#include "transprt/questions.h"

namespace tv::transprt {

namespace stops = ledger::stops::listing;
namespace {

constexpr std::string_view kPrintSelected = "1=Print selected Transaction file.";

// The entry field: 1, E, or Enter alone (which repeats the previous entry).
constexpr std::string_view kMenuEntries = "*1*E**";
constexpr std::string_view kExitEntry = "E";
constexpr int kExitRow = 10;
constexpr int kEntryRow = 14;
constexpr int kEntryColumn = 40;
constexpr int kEntryWidth = 1;

// Steps of the function menu.
constexpr int kStepShowMenu = 4010;
constexpr int kStepEndOfJob = 4030;
constexpr int kStepListing = 4040;

}  // namespace

int run_function_menu(Run& run) {
  // The accepted entry is offered again at the next showing, so Enter alone repeats it.
  std::string menu_entry;
  for (;;) {
    StepMarker step(run, kStepShowMenu);
    draw_function_menu(run, {{.row = 6, .col = 13, .text = kPrintSelected}}, kExitRow);
    step.next(stops::kStepMenuEntry);
    {
      // Each listing answer is one more listing; after the last, the job ends.
      NamedQuestion question(run.console,
                             run.answers.answer_for(answer::kListing, AnswerPart::kListingMenu),
                             std::string(kMenuPrompt));
      menu_entry = upper_case(input_field(run, kEntryRow, kEntryColumn, kEntryWidth, kMenuEntries,
                                          menu_entry, &question));
    }
    if (menu_entry == kExitEntry) {
      step.next(kStepEndOfJob);
      run.out.end_line();
      return end_of_job(run, kExitNormal);
    }
    const Selection selection = select_transaction_file(run);
    if (selection.job_end) return *selection.job_end;
    if (!selection.choices) continue;
    step.next(kStepListing);
    run_listing(run, *selection.choices);
  }
}

}  // namespace tv::transprt
