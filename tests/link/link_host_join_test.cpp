// Joining a running host over real loopback connections and the real TLS channel: HELLO with
// each role and every refusal, RESUME and takeover, and the organiser's commands on peers.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/text_util.h"
#include "link/link_codecs.h"
#include "link/link_host_thread.h"
#include "link/peer_names.h"
#include "tests/support/link_host_fixture.h"

namespace {

using LinkHostJoinTest = LinkHostTest;

TEST_F(LinkHostJoinTest, EachRoleJoinsWithItsOwnCode)
{
    const LinkRole roles[] = {LinkRole::Player, LinkRole::Spectator, LinkRole::Scorekeeper};
    const char16_t* names[] = {u"Ann", u"Bea", u"Cy"};
    std::vector<JoinedPeer> joined;
    for (LinkRole role : roles) {
        joined.push_back(join(role, toUtf8(names[joined.size()])));
        const JoinedPeer& peer = joined.back();
        EXPECT_EQ(peer.role, static_cast<int>(role));
        EXPECT_EQ(peer.token.size(), 32u);
        EXPECT_EQ(peer.token.find_first_not_of("0123456789abcdef"), std::string::npos);
        const PeerInfo* listed = listedPeer(peer.peerId);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->role, role);
        EXPECT_EQ(listed->name, names[joined.size() - 1]);
        EXPECT_EQ(listed->assignedPlayer, -1);
        EXPECT_EQ(listed->rttMs, -1);
        EXPECT_EQ(listed->tlsVersion, u"TLS 1.3");
    }
    EXPECT_NE(joined[0].peerId, joined[1].peerId);
    EXPECT_NE(joined[0].token, joined[1].token);

    // Each join told the UI who came, then that the list changed, each with a window message.
    const std::deque<LinkEvent> events = takeLinkEvents();
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[2 * i].kind, LinkEventKind::PeerJoined);
        EXPECT_EQ(events[2 * i].a, joined[i].peerId);
        EXPECT_EQ(events[2 * i].b, static_cast<int>(roles[i]));
        EXPECT_EQ(events[2 * i].text, toUtf8(names[i]));
        EXPECT_EQ(events[2 * i + 1].kind, LinkEventKind::PeerListChanged);
    }
    std::lock_guard hold(postedMessagesLock);
    ASSERT_EQ(serviceCalls.postedMessages.size(), 6u);
    EXPECT_EQ(serviceCalls.postedMessages[0], std::make_pair(WindowHandle{&fakeMainWindow}, linkEventMessage));
}

TEST_F(LinkHostJoinTest, RefusedGreetingsEndTheConnection)
{
    const std::string player = code(LinkRole::Player);
    std::string compact = player;
    std::erase(compact, '-');
    // Another host's code: a valid code over a different certificate prefix.
    std::string bytes;
    ASSERT_TRUE(base32Decode(player, invitationCodeBytes, bytes));
    bytes[0] = static_cast<char>(bytes[0] ^ 1);
    const std::string otherHost = base32Encode(bytes);
    struct Case {
        std::string payload;
        std::string reply;
    };
    const Case cases[] = {
        {"PING 1", "DENY refused"},
        {"HELLO 1", "DENY refused"},
        {"HELLO 2 " + player, "DENY version"},
        {"HELLO x " + player, "DENY version"},
        {"HELLO 1 " + compact.substr(0, 51), "DENY code"},
        {"HELLO 1 " + compact + "0", "DENY code"},
        {"HELLO 1 " + otherHost, "DENY code"},
        {"RESUME 01 " + std::string(32, 'a'), "DENY refused"},
        {"RESUME 1 " + std::string(31, 'a'), "DENY refused"},
        {"RESUME 1 " + std::string(32, 'a') + " x", "DENY refused"},
        {"RESUME 1 " + std::string(32, 'a'), "DENY expired"},
    };
    for (const Case& c : cases) {
        // Each from an address of its own: eight refusals would bar one address for a minute.
        TestPeer peer = connectTls(peerSourceAddress(&c - cases));
        ASSERT_TRUE(sendPayload(peer, c.payload));
        const std::vector<std::string> messages = readUntilClosed(peer);
        EXPECT_TRUE(peer.ended) << c.payload;
        EXPECT_EQ(messages, std::vector<std::string>{c.reply}) << c.payload;
    }
    EXPECT_TRUE(eventsOf(LinkEventKind::PeerJoined).empty());
}

TEST_F(LinkHostJoinTest, VersionReadAsANumberAndCodeReadAsTyped)
{
    std::string lowerCase = code(LinkRole::Spectator);
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    TestPeer peer = connectTls();
    ASSERT_TRUE(sendPayload(peer, "HELLO 01 " + lowerCase + "\nBo"));
    EXPECT_EQ(messageField(nextReply(peer).value_or(""), 0), "WELCOME");
}

TEST_F(LinkHostJoinTest, CodesExpireAfterTwelveHoursAndNewCodesReplaceThem)
{
    const std::string before = code(LinkRole::Player);
    advanceClockMs(static_cast<std::int64_t>(secretsLifetimeMs));
    EXPECT_EQ(join(LinkRole::Player, "on time", "127.0.0.2").role, 0); // the last moment still counts
    advanceClockMs(1);
    TestPeer late = connectTls("127.0.0.3");
    ASSERT_TRUE(sendPayload(late, "HELLO 1 " + before));
    EXPECT_EQ(readUntilClosed(late), std::vector<std::string>{"DENY expired"});

    queueHostCommand(*host, "codes");
    const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
    while (code(LinkRole::Player) == before && platform::monotonicMillis() < deadline) std::this_thread::yield();
    ASSERT_NE(code(LinkRole::Player), before);
    EXPECT_EQ(join(LinkRole::Player, "Cy", "127.0.0.4").role, 0);

    TestPeer old = connectTls("127.0.0.5");
    ASSERT_TRUE(sendPayload(old, "HELLO 1 " + before));
    EXPECT_EQ(readUntilClosed(old), std::vector<std::string>{"DENY code"});
}

// The alias a joining computer sends becomes its name: no control, direction or other invisible
// characters, whole characters only, 24 UTF-16 units at most, never empty.
TEST(PeerNameTest, AliasesBecomeSafeShortNames)
{
    const std::string controls(156, '\x01');
    struct Case {
        std::string alias;
        std::u16string name;
    };
    const Case cases[] = {
        {"", u"#7"},
        {"abcdefghijklmnopqrstuvwxyzABCD", u"abcdefghijklmnopqrstuvwx"},
        {"Ann\u202Eevil\u2066", u"Annevil"},
        {"A\x01" "B\x7F" "C\n", u"ABC"},
        {"  Bo  ", u"Bo"},
        {"\xE5\xB1\xB1\xE7\x94\xB0", u"\u5C71\u7530"},
        // The 160-byte cut falls inside a character: it goes whole, never as half a sequence.
        {controls + "ab\xE2\x82\xAC", u"ab"},
        {controls + "abcd\xE2\x82\xAC", u"abcd"},
        {controls + "ab" + "\xF0\x9F\x98\x80", u"ab"},
        {controls + "abc" + "\xF0\x9F\x98\x80", u"abc"},
        // The 24-unit cut falls inside a surrogate pair: the pair goes whole.
        {std::string(23, 'a') + "\xF0\x9F\x98\x80", std::u16string(23, u'a')},
        {std::string(22, 'a') + "\xF0\x9F\x98\x80", std::u16string(22, u'a') + u"\U0001F600"},
        // Broken UTF-8 of the sender's own is shown as such.
        {"x\xC3", u"x\uFFFD"},
        {std::string(200, ' '), u"#7"},
        // Invisible formatting goes: zero-width space, soft hyphen, word joiner, marks of
        // direction, a byte-order mark, a Hangul filler, tag characters.
        {"B\xE2\x80\x8Bo\xC2\xAD" "b\xE2\x81\xA0", u"Bob"},
        {"\xE2\x80\x8E\xE2\x80\x8FZoe\xEF\xBB\xBF", u"Zoe"},
        {"\xE3\x85\xA4", u"#7"},
        {"Al\xF3\xA0\x80\x81i", u"Ali"},
        // Joiners stay where they join (an emoji sequence) and go where they join nothing.
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", u"\U0001F469\u200D\U0001F4BB"},
        {"\xE2\x80\x8D" "Ann\xE2\x80\x8C", u"Ann"},
        {"A \xE2\x80\x8D B", u"A  B"},
        // Marks that draw on a letter stay: the name is what its owner wrote.
        {"Rene\xCC\x81", u"Rene\u0301"},
    };
    for (const Case& c : cases) EXPECT_EQ(peerNameFromAlias(c.alias, 7), c.name) << c.alias;
}

// Names that look alike have one key; names that look different do not.
TEST(PeerNameTest, LookAlikeNamesShareAKey)
{
    struct Case {
        std::u16string a;
        std::u16string b;
        bool alike;
    };
    const Case cases[] = {
        {u"Alice", u"\u0410lice", true},       // Cyrillic A
        {u"Bob", u"B\u043Eb", true},           // Cyrillic o
        {u"Ren\u00E9", u"Rene\u0301", true},   // the accent as one character or as a mark
        {u"Ren\u00E9", u"Rene", true},
        {u"Emily", u"Em\u0131ly", true},       // dotless i
        {u"Bill", u"BiII", true},               // I as l
        {u"Ann", u"\uFF21nn", true},           // full-width
        {u"Ann Lee", u"Ann\u00A0 Lee", true},  // runs of blanks
        {u"Zo\u00EB", u"Zo\u00EB\uFE0F", true}, // a variation selector
        {u"Ann", u"ann", false},
        {u"Ann", u"Anne", false},
        {u"\u5C71\u7530", u"\u5C71\u672C", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameLookalikeKey(c.a) == nameLookalikeKey(c.b), c.alike) << toUtf8(c.a) << " / " << toUtf8(c.b);
    }
    // A look-alike gets the first number that tells it apart, cut to fit 24 units.
    EXPECT_EQ(distinctPeerName(u"Ann", {u"Bob"}), u"Ann");
    EXPECT_EQ(distinctPeerName(u"Ann", {u"\u0410nn"}), u"Ann 2");
    EXPECT_EQ(distinctPeerName(u"Ann", {u"Ann", u"Ann 2", u"\u0410nn 3"}), u"Ann 4");
    const std::u16string full(24, u'x');
    EXPECT_EQ(distinctPeerName(full, {full}), std::u16string(22, u'x') + u" 2");
    EXPECT_EQ(distinctPeerName(u"#7", {u"#7"}), u"#7 2");
}

// Two computers never show names that look the same: the later one carries a number, also
// against a computer that left and may come back.
TEST_F(LinkHostJoinTest, LookAlikeNamesAreToldApart)
{
    JoinedPeer first = join(LinkRole::Player, "Alice", "127.0.0.2");
    JoinedPeer second = join(LinkRole::Spectator, "\xD0\x90lice", "127.0.0.3"); // Cyrillic A
    JoinedPeer third = join(LinkRole::Player, "Al\xE2\x80\x8Bice", "127.0.0.4"); // a zero-width space
    JoinedPeer other = join(LinkRole::Player, "Bob", "127.0.0.5");
    EXPECT_EQ(listedPeer(first.peerId)->name, u"Alice");
    EXPECT_EQ(listedPeer(second.peerId)->name, u"\u0410lice 2");
    EXPECT_EQ(listedPeer(third.peerId)->name, u"Alice 3");
    EXPECT_EQ(listedPeer(other.peerId)->name, u"Bob");

    platform::closeSocket(other.peer.socket);
    EXPECT_EQ(awaitLeaving(), other.peerId);
    JoinedPeer lookalike = join(LinkRole::Player, "B\xD0\xBE""b", "127.0.0.6"); // Cyrillic o
    EXPECT_EQ(listedPeer(lookalike.peerId)->name, u"B\u043Eb 2");
}

TEST_F(LinkHostJoinTest, ResumeWithinTenMinutesRestoresTheIdentity)
{
    JoinedPeer first = join(LinkRole::Player, "Dee", "127.0.0.2");
    queueHostCommand(*host, "assign " + std::to_string(first.peerId) + " 4");
    EXPECT_EQ(nextReply(first.peer), "YOU 4");
    takeLinkEvents();

    // The connection drops without a word.
    platform::closeSocket(first.peer.socket);
    EXPECT_EQ(awaitLeaving(), first.peerId);
    EXPECT_EQ(listedPeer(first.peerId), nullptr);

    advanceClockMs(600'000);
    TestPeer back = connectTls("127.0.0.3");
    ASSERT_TRUE(sendPayload(back, "RESUME 1 " + first.token));
    const std::string welcome = nextReply(back).value_or("");
    EXPECT_EQ(messageField(welcome, 0), "WELCOME");
    EXPECT_EQ(messageField(welcome, 1), "0");
    EXPECT_EQ(messageField(welcome, 2), std::to_string(first.peerId));
    const std::string second = messageField(welcome, 3);
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(second, first.token);
    EXPECT_EQ(nextReply(back), "YOU 4");
    const PeerInfo* listed = listedPeer(first.peerId);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->name, u"Dee");
    EXPECT_EQ(listed->assignedPlayer, 4);
    EXPECT_TRUE(eventsOf(LinkEventKind::PeerJoined).empty()) << "a returning peer is no newcomer";

    // The old token opened the identity once; it is gone now.
    TestPeer replay = connectTls("127.0.0.4");
    ASSERT_TRUE(sendPayload(replay, "RESUME 1 " + first.token));
    EXPECT_EQ(readUntilClosed(replay), std::vector<std::string>{"DENY expired"});

    // Ten minutes and a moment after the next drop, the identity is gone.
    platform::closeSocket(back.socket);
    EXPECT_EQ(awaitLeaving(), first.peerId);
    advanceClockMs(600'001);
    TestPeer late = connectTls("127.0.0.5");
    ASSERT_TRUE(sendPayload(late, "RESUME 1 " + second));
    EXPECT_EQ(readUntilClosed(late), std::vector<std::string>{"DENY expired"});
}

TEST_F(LinkHostJoinTest, ResumeFromASecondConnectionTakesOverQuietly)
{
    JoinedPeer first = join(LinkRole::Scorekeeper, "Eve", "127.0.0.2");
    takeLinkEvents();
    TestPeer second = connectTls("127.0.0.3");
    ASSERT_TRUE(sendPayload(second, "RESUME 1 " + first.token));
    const std::string welcome = nextReply(second).value_or("");
    EXPECT_EQ(messageField(welcome, 1), "2");
    EXPECT_EQ(messageField(welcome, 2), std::to_string(first.peerId));

    // The first connection just ends: no refusal, no PeerLeft, and the identity lives on.
    EXPECT_TRUE(readUntilClosed(first.peer).empty());
    EXPECT_TRUE(first.peer.ended);
    EXPECT_EQ(ask(second, "PING z"), "PONG z");
    EXPECT_TRUE(eventsOf(LinkEventKind::PeerLeft).empty());
    ASSERT_EQ(connectedPeers(*host).size(), 1u);
    EXPECT_EQ(listedPeer(first.peerId)->name, u"Eve");

    TestPeer third = connectTls("127.0.0.4");
    ASSERT_TRUE(sendPayload(third, "RESUME 1 " + first.token));
    EXPECT_EQ(readUntilClosed(third), std::vector<std::string>{"DENY expired"});
}

TEST_F(LinkHostJoinTest, KickedPeersCannotComeBack)
{
    JoinedPeer kicked = join(LinkRole::Player, "Fay", "127.0.0.2");
    JoinedPeer gone = join(LinkRole::Player, "Gus", "127.0.0.3");
    JoinedPeer witness = join(LinkRole::Spectator, "Hal", "127.0.0.4");
    platform::closeSocket(gone.peer.socket);
    EXPECT_EQ(awaitLeaving(), gone.peerId);

    queueHostCommand(*host, "kick " + std::to_string(kicked.peerId));
    EXPECT_EQ(readUntilClosed(kicked.peer), std::vector<std::string>{"DENY removed"});
    EXPECT_EQ(awaitLeaving(), kicked.peerId);
    // A peer that already left is struck out of the identities kept for it.
    queueHostCommand(*host, "kick " + std::to_string(gone.peerId));
    commandsDone(witness);

    for (const JoinedPeer* peer : {&kicked, &gone}) {
        TestPeer again = connectTls("127.0.0.5");
        ASSERT_TRUE(sendPayload(again, "RESUME 1 " + peer->token));
        EXPECT_EQ(readUntilClosed(again), std::vector<std::string>{"DENY expired"});
    }
    ASSERT_EQ(connectedPeers(*host).size(), 1u);
}

TEST_F(LinkHostJoinTest, AssignGivesAPlayerToOnePlayerComputerOnly)
{
    JoinedPeer ann = join(LinkRole::Player, "Ann", "127.0.0.2");
    JoinedPeer bob = join(LinkRole::Player, "Bob", "127.0.0.3");
    JoinedPeer spectator = join(LinkRole::Spectator, "Cat", "127.0.0.4");
    const std::string annId = std::to_string(ann.peerId);
    const std::string bobId = std::to_string(bob.peerId);

    queueHostCommand(*host, "assign " + annId + " 3");
    EXPECT_EQ(nextReply(ann.peer), "YOU 3");
    takeLinkEvents();
    // Taken by Ann; a Spectator plays for nobody; a number out of range or a peer that does
    // not exist changes nothing, though the list is published again for an unknown peer.
    queueHostCommand(*host, "assign " + bobId + " 3");
    queueHostCommand(*host, "assign " + std::to_string(spectator.peerId) + " 5");
    queueHostCommand(*host, "assign " + bobId + " 512");
    queueHostCommand(*host, "assign 999 6");
    commandsDone(bob);
    commandsDone(spectator);
    EXPECT_EQ(listedPeer(bob.peerId)->assignedPlayer, -1);
    EXPECT_EQ(listedPeer(spectator.peerId)->assignedPlayer, -1);
    EXPECT_EQ(eventsOf(LinkEventKind::PeerListChanged).size(), 2u);

    // Ann leaves but may come back: her player stays hers until her identity is struck out.
    platform::closeSocket(ann.peer.socket);
    EXPECT_EQ(awaitLeaving(), ann.peerId);
    queueHostCommand(*host, "assign " + bobId + " 3");
    commandsDone(bob);
    EXPECT_EQ(listedPeer(bob.peerId)->assignedPlayer, -1);
    queueHostCommand(*host, "kick " + annId);
    queueHostCommand(*host, "assign " + bobId + " 3");
    EXPECT_EQ(nextReply(bob.peer), "YOU 3");
    queueHostCommand(*host, "assign " + bobId + " -1");
    EXPECT_EQ(nextReply(bob.peer), "YOU -1");
    commandsDone(bob);
    EXPECT_EQ(listedPeer(bob.peerId)->assignedPlayer, -1);
}

} // namespace
