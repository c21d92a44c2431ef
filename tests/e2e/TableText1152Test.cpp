// The table's text at 1152x864; see TableText.h.
#include "tests/e2e/TableText.h"

TEST(TableText1152Test, ChatResultAndTypingAt1152x864) {
    table_text::ReadTheTableAt({1152, 864});
}
