#include "platform/CodePage.h"
#include "platform/HttpForm.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    const char* name;
    std::vector<std::string> lines;
    std::string body;
};

TEST(FormBody, EncodesValuesBytewiseAndJoinsLines) {
    const std::string gbk = platform::ProgramText("中"); // two bytes, 0xD6 0xD0
    ASSERT_EQ(gbk, "\xD6\xD0");
    const FormCase cases[] = {
        {"no lines give an empty body", {}, ""},
        {"an empty value keeps its name", {"sql="}, "sql="},
        {"a trailing blank stays as %20",
         {"sql=delete from T where ID=5 "},
         "sql=delete%20from%20T%20where%20ID=5%20"},
        {"ampersand, plus, equals and quotes pass",
         {"sql=a&b+c=\"d\"'e'/?;,"},
         "sql=a&b+c=\"d\"'e'/?;,"},
        {"the eight reserved characters are escaped", {"v=*#%<> []"}, "v=%2A%23%25%3C%3E%20%5B%5D"},
        {"a GBK character is two escapes", {"sql=" + gbk}, "sql=%D6%D0"},
        {"0x80 passes, 0x7F and 0x81 do not", {"v=\x7F\x80\x81"}, "v=%7F\x80%81"},
        {"control bytes and 0xFF are escaped",
         {std::string("v=\0\t\r\n\xFF", 7)},
         "v=%00%09%0D%0A%FF"},
        {"the name is not encoded", {"a b=c d"}, "a b=c%20d"},
        {"a line without = is unchanged", {"plain text"}, "plain text"},
        {"two lines are joined by &",
         {"Fromfile=T_database/1_x_A.jpg", "Tofile=U_database/7_x_B.jpg"},
         "Fromfile=T_database/1_x_A.jpg&Tofile=U_database/7_x_B.jpg"},
        {"leading blanks of the whole text go", {"  x=1", "y=2"}, "x=1&y=2"},
        {"an empty last line does not leave a separator", {"x=1", ""}, "x=1"},
        {"a line break inside a line without = becomes & between lines",
         {"a\r\nb", "c=1"},
         "a&b&c=1"},
        {"a single line keeps its own line break", {"a\r\nb"}, "a\r\nb"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::EncodeFormBody(c.lines), c.body);
    }
}

} // namespace
