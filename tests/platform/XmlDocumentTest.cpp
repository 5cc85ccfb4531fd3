#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlDocument, CountsAndFindsChildElementsOnly) {
    platform::XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml("<root>text<!-- note --><a>1</a>\n  <?pi x?><b/><c>3</c></root>"));
    const platform::XmlElement root = doc.DocumentElement();
    EXPECT_EQ(root.Name(), "root");
    ASSERT_EQ(root.ChildCount(), 3u);
    EXPECT_EQ(root.Child(0).Name(), "a");
    EXPECT_EQ(root.Child(1).Name(), "b");
    EXPECT_EQ(root.Child(2).Text(), "3");
    EXPECT_THROW(root.Child(3), platform::EXmlError);
    EXPECT_EQ(root.FirstChild().NextSibling().NextSibling().Name(), "c");
    EXPECT_TRUE(root.Child(2).NextSibling().IsNull());
    EXPECT_TRUE(root.Child(1).FirstChild().IsNull());
    EXPECT_THROW(root.Child(2).NextSibling().Name(), platform::EXmlError);
}

TEST(XmlDocument, AFailedLoadLeavesNoDocument) {
    platform::XmlDocument doc;
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_THROW(doc.DocumentElement(), platform::EXmlError);
    ASSERT_TRUE(doc.LoadXml("<a/>"));
    EXPECT_FALSE(doc.LoadXml("<a>"));
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_THROW(doc.DocumentElement(), platform::EXmlError);
}

} // namespace
