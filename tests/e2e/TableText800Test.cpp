// The table's text at 800x600; see TableText.h.
#include "tests/e2e/TableText.h"

TEST(TableText800Test, ChatResultAndTypingAt800x600) {
    table_text::ReadTheTableAt({800, 600});
}
