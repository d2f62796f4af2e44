/*
 * Checks the text form of the SIF history and SIF path parameters: what Write produces, what Read
 * accepts, and which error each malformed section raises. Most tests push a section through a
 * string stream and compare the fields afterwards. The two parameter types share a similar layout
 * but differ in strictness: the history reader rejects an unknown path type, while the path reader
 * falls back to a default. The last test hands pairs of complete sections to a shared helper for
 * failed reads.
 */
#include "growth/step/SifHistParams.h"

#include "base/tests/ReadFailureChecks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace {

// Takes the text before the first space of each line. A line without a space, such as a bracket,
// is kept whole because find then returns npos.
std::vector<std::string> SectionKeywords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) words.push_back(line.substr(0, line.find(' ')));
    return words;
}

TEST(SifHistParams, DefaultsWriteTheirKeywordsInOrder)
{
    std::ostringstream out;
    SifHistParams().Write(out);
    // The default section has no order or smoothing range lines, and its start type is followed by
    // a START_LENGTH line.
    const std::vector<std::string> expected = {"SIF_HIST_PARAMS", "(", "VERSION:", "START_STEP:", "FINAL_STEP:",
                                               "PATH_TYPE:", "CONST_N_DIST:", "SMOOTH_KS:", "LEAST_SQUARES:",
                                               "MIN_NDIST:", "MAX_NDIST:", "START_TYPE:", "START_LENGTH:", ")"};
    EXPECT_EQ(SectionKeywords(out.str()), expected);
    // The keyword list says nothing about values, so this pins three defaults together with their
    // exact spelling and line order.
    EXPECT_NE(out.str().find("FINAL_STEP: -1\nPATH_TYPE: CONST_N\nCONST_N_DIST: 0.5\n"), std::string::npos);
}

// The values differ from one another, so a field read into the wrong member would fail a
// comparison.
TEST(SifHistParams, WriteReadGivesEveryCarriedFieldBack)
{
    SifHistParams p;
    p.path_type = SifPathType::PLANE;
    p.plane_normal = Trivex {0.123456789, -1, 2.5};
    p.plane_point = Trivex {1e-9, 3, -4};
    // In the sections of these tests an order line follows its flag only when that flag is TRUE,
    // so both flags are set here for the orders to be carried through the text.
    p.do_smooth_Ks = true;
    p.Ks_poly_order = 4;
    p.do_least_squares = true;
    p.poly_order = 2;
    p.min_smooth_n_dist = 0.123456789;
    p.max_smooth_n_dist = 0.87654321;
    p.min_n_dist = 0.05;
    p.max_n_dist = 0.95;
    p.start_type = SifHistStartType::POINT;
    p.start_point = Trivex {7, 8, 9};
    p.start_step = 2;
    p.start_front = 1;
    p.final_step = 6;
    p.final_front = 3;
    p.reverse_dir = true;
    std::stringstream text;
    p.Write(text);
    SifHistParams q;
    q.Read(text);
    EXPECT_EQ(q.path_type, p.path_type);
    // The comparisons are exact, so the written text has to hold enough digits to give back the
    // same doubles.
    EXPECT_EQ(q.plane_normal, p.plane_normal);
    EXPECT_EQ(q.plane_point, p.plane_point);
    EXPECT_EQ(q.Ks_poly_order, 4);
    EXPECT_EQ(q.poly_order, 2);
    EXPECT_EQ(q.min_smooth_n_dist, p.min_smooth_n_dist);
    EXPECT_EQ(q.max_smooth_n_dist, p.max_smooth_n_dist);
    EXPECT_EQ(q.min_n_dist, 0.05);
    EXPECT_EQ(q.start_type, SifHistStartType::POINT);
    EXPECT_EQ(q.start_point, p.start_point);
    EXPECT_EQ(q.start_step, 2);
    EXPECT_EQ(q.start_front, 1);
    EXPECT_EQ(q.final_step, 6);
    EXPECT_EQ(q.final_front, 3);
    EXPECT_TRUE(q.reverse_dir);
    // The stream is left after the closing line.
    std::string rest;
    // Read has to consume the closing bracket and its line end: a single leftover newline would
    // already let getline succeed with an empty line.
    EXPECT_FALSE(std::getline(text, rest));
}

// FINAL_STEP and REVERSE_DIR stand before START_STEP here, so the position lines must be matched
// by keyword and not by place. Booleans are accepted in both cases, and START_TYPE NONE takes no
// further line before the bracket.
TEST(SifHistParams, PositionLinesInAnyOrderAndLowerCaseBooleans)
{
    std::istringstream text("SIF_HIST_PARAMS\n(\nVERSION: 1\nFINAL_STEP: 4\nREVERSE_DIR: true\nSTART_STEP: 2\n"
                            "PATH_TYPE: CLOSEST\nNEAR_N_DIST: 0.25\nSMOOTH_KS: false\nLEAST_SQUARES: FALSE\n"
                            "MIN_NDIST: 0\nMAX_NDIST: 1\nSTART_TYPE: NONE\n)\n");
    SifHistParams p;
    p.Read(text);
    EXPECT_EQ(p.final_step, 4);
    EXPECT_TRUE(p.reverse_dir);
    EXPECT_EQ(p.start_step, 2);
    EXPECT_EQ(p.path_type, SifPathType::CLOSEST);
    EXPECT_EQ(p.near_n_dist, 0.25);
    EXPECT_EQ(p.start_type, SifHistStartType::NONE);
}

// The error type is a template parameter because EXPECT_THROW needs it at compile time. The
// section text is added to the failure message to show which case failed.
template <class Error>
void ExpectHistReadThrows(const char* text)
{
    std::istringstream in(text);
    SifHistParams p;
    EXPECT_THROW(p.Read(in), Error) << text;
}

TEST(SifHistParams, BadSectionsThrowTheirErrors)
{
    const char* head = "SIF_HIST_PARAMS\n(\nVERSION: 1\nSTART_STEP: 0\n";
    // Path types are case sensitive here, so the lower-case word is an unknown option and not a
    // format error. The joined string is a temporary that lives until the end of the full
    // expression, which keeps its c_str() valid during the call.
    ExpectHistReadThrows<SifHistParams::BadSifHistOption>(
        (std::string(head) + "PATH_TYPE: closest\nNEAR_N_DIST: 0.5\n").c_str());
    ExpectHistReadThrows<SifHistParams::VersionException>("SIF_HIST_PARAMS\n(\nVERSION: 2\n)\n");
    // A section without its VERSION line is a format error; the version error is kept for a
    // version that is present but not supported.
    ExpectHistReadThrows<SifHistParams::FormatException>("SIF_HIST_PARAMS\n(\nSTART_STEP: 0\n)\n");
    // A vector line needs three components, and this one has two.
    ExpectHistReadThrows<SifHistParams::FormatException>(
        (std::string(head) + "PATH_TYPE: PLANE\nPLANE_NORMAL: 0 1\n").c_str());
    // Truncated sections end with an error instead of reading on.
    ExpectHistReadThrows<SifHistParams::FormatException>((std::string(head) + "PATH_TYPE: CONST_N\n").c_str());
    ExpectHistReadThrows<SifHistParams::FormatException>("");
    // The section is complete except that END stands where the closing bracket is required.
    ExpectHistReadThrows<SifHistParams::FormatException>(
        (std::string(head) + "PATH_TYPE: CONST_N\nCONST_N_DIST: 0.5\nSMOOTH_KS: FALSE\nLEAST_SQUARES: FALSE\n"
                             "MIN_NDIST: 0\nMAX_NDIST: 1\nSTART_TYPE: NONE\nEND\n")
            .c_str());
}

// A stream's default precision of six digits would write 0.123457, and the exact comparison would
// then fail.
TEST(SifHistParams, NineDigitRealsSurviveASave)
{
    SifHistParams p;
    p.const_n_dist = 0.123456789;
    std::stringstream text;
    p.Write(text);
    SifHistParams q;
    q.Read(text);
    EXPECT_EQ(q.const_n_dist, 0.123456789);
}

// Covers the path reader's tolerance as well as its round trip. Unknown words fall back to a
// default, but a wrong version or a short vector still throws.
TEST(SifPathParams, RoundTripAndForgivingWords)
{
    SifPathParams p;
    p.path_type = SifPathType::PLANE;
    p.plane_D = -2.5;
    p.plane_point = Trivex {1, 2, 3};
    p.do_smooth = true;
    p.poly_order = 3;
    p.start_type = SifPathStartType::POINT;
    p.start_point = Trivex {4, 5, 6};
    p.final_front = 2;
    std::stringstream text;
    p.Write(text);
    // The path section names its plane point PLANE_START_POINT, where the history section uses
    // PLANE_POINT.
    EXPECT_NE(text.str().find("PLANE_START_POINT: 1 2 3\n"), std::string::npos);
    SifPathParams q;
    q.Read(text);
    EXPECT_EQ(q.plane_D, -2.5);
    EXPECT_EQ(q.plane_point, p.plane_point);
    EXPECT_TRUE(q.do_smooth);
    EXPECT_EQ(q.poly_order, 3);
    EXPECT_EQ(q.start_type, SifPathStartType::POINT);
    EXPECT_EQ(q.final_front, 2);

    // This section starts at the bracket without its title line, and FRONT_INDEX is read into
    // start_front. The lower-case path type becomes CONST_N, so the line after it must be
    // CONST_N_DIST, and the unknown start type becomes NONE.
    std::istringstream words("(\nVERSION: 1\nFRONT_INDEX: 3\nPATH_TYPE: closest\nCONST_N_DIST: 0.3\n"
                             "MIN_NDIST: 0\nMAX_NDIST: 1\nSMOOTH: FALSE\nSTART_TYPE: sideways\n)\n");
    SifPathParams r;
    r.Read(words);
    EXPECT_EQ(r.start_front, 3);
    EXPECT_EQ(r.path_type, SifPathType::CONST_N);
    EXPECT_EQ(r.const_n_dist, 0.3);
    EXPECT_EQ(r.start_type, SifPathStartType::NONE);

    std::istringstream badVersion("SIF_PATH_PARAMS\n(\nVERSION: 2\n)\n");
    EXPECT_THROW(SifPathParams().Read(badVersion), SifPathParams::VersionException);
    std::istringstream shortPoint("(\nVERSION: 1\nPATH_TYPE: PLANE\nPLANE_NORMAL: 0 1\n");
    // The path reader reports format errors with the history parameters' exception type, so a
    // handler has to catch that one.
    EXPECT_THROW(SifPathParams().Read(shortPoint), SifHistParams::FormatException);
}

} // namespace
TEST(SifHistParams, RefusedSectionsLeaveTheParameters)
{
    // The parameter is generic so that one lambda serves both types. Each call builds a new
    // stream, so reading starts at the beginning of the text.
    auto read = [](auto& params, const std::string& text) {
        std::istringstream stream(text);
        params.Read(stream);
    };
    // The two sections differ in steps, path type, smoothing, limits and start length, so values
    // of one are not mistaken for values of the other.
    ExpectFailedReadsLeaveRecord<SifHistParams>(
        "SIF_HIST_PARAMS\n(\nVERSION: 1\nSTART_STEP: 2\nFINAL_STEP: 7\nPATH_TYPE: PLANE\nPLANE_NORMAL: 0 1 0\n"
        "PLANE_POINT: 1 2 3\nSMOOTH_KS: TRUE\nKS_POLY_ORDER: 3\nLEAST_SQUARES: TRUE\nPOLY_ORDER: 2\n"
        "MIN_SMOOTH_NDIST: 0.1\nMAX_SMOOTH_NDIST: 0.9\nMIN_NDIST: 0.05\nMAX_NDIST: 0.95\nSTART_TYPE: LENGTH\n"
        "START_LENGTH: 0.5\n)\n",
        "SIF_HIST_PARAMS\n(\nVERSION: 1\nSTART_STEP: 0\nFINAL_STEP: -1\nPATH_TYPE: CONST_N\nCONST_N_DIST: 0.5\n"
        "SMOOTH_KS: FALSE\nLEAST_SQUARES: FALSE\nMIN_NDIST: 0\nMAX_NDIST: 1\nSTART_TYPE: LENGTH\nSTART_LENGTH: 0\n)\n",
        read);
    // Here too the sections differ in steps, path type, smoothing, limits and start length, with
    // PLANE against CLOSEST.
    ExpectFailedReadsLeaveRecord<SifPathParams>(
        "SIF_PATH_PARAMS\n(\nVERSION: 1\nSTART_STEP: 0\nFINAL_STEP: -1\nPATH_TYPE: PLANE\nPLANE_NORMAL: 0 0 1\n"
        "PLANE_D: 0\nPLANE_START_POINT: 0 0 0\nMIN_NDIST: 0\nMAX_NDIST: 1\nSMOOTH: TRUE\nPOLY_ORDER: 1\n"
        "MIN_SMOOTH_NDIST: 0\nMAX_SMOOTH_NDIST: 1\nSTART_TYPE: LENGTH\nSTART_LENGTH: 0\n)\n",
        "SIF_PATH_PARAMS\n(\nVERSION: 1\nSTART_STEP: 3\nFINAL_STEP: 9\nPATH_TYPE: CLOSEST\nNEAR_N_DIST: 0.25\n"
        "MIN_NDIST: 0.125\nMAX_NDIST: 0.75\nSMOOTH: FALSE\nSTART_TYPE: LENGTH\nSTART_LENGTH: 2\n)\n",
        read);
}

} // namespace ZTools
