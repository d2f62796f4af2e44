#pragma once
#include "base/FileIterator.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"

#include <istream>
#include <ostream>

namespace ZTools {

/// How a path picks its point on each crack front.
namespace SifPathType { enum : int { CONST_N = 0, CLOSEST = 1, PLANE = 2 }; }
/// How the length along a SIF history is counted.
namespace SifHistStartType { enum : int { NONE = 0, LENGTH = 1, POINT = 2 }; }
/// How the length along a SIF path is counted (the order differs from SifHistStartType).
namespace SifPathStartType { enum : int { NONE = 0, POINT = 1, LENGTH = 2 }; }

/// How the core's SIF history is laid through the fronts of a growth history
/// and smoothed; kept in the model database as section "SIF_HIST_PARAMS".
struct SifHistParams {
    /// A keyword line is missing, wrong or without its values.
    struct FormatException : HouseFormat::SectionError {};
    /// The section's version is not 1.
    struct VersionException : HouseFormat::SectionError {};
    /// A path or start word that names no option.
    struct BadSifHistOption : HouseFormat::SectionError {
        using SectionError::SectionError;
    };

    int path_type = SifPathType::CONST_N;
    double const_n_dist = 0.5;
    double near_n_dist = 0.5;
    bool do_smooth_Ks = false;
    int Ks_poly_order = 3;
    bool do_least_squares = false;
    int poly_order = 1;
    double min_n_dist = 0.0;
    double max_n_dist = 1.0;
    double min_smooth_n_dist = 0.0;
    double max_smooth_n_dist = 1.0;
    Trivex plane_normal {0, 0, 1};
    Trivex plane_point;
    int start_type = SifHistStartType::LENGTH;
    Trivex start_point;
    double start_length = 0.0;
    int start_step = 0;
    int start_front = 0;
    int final_step = -1;   ///< negative: the last crack step
    int final_front = 0;
    bool reverse_dir = false;

    /// Every field to its default.
    void SetDefaults() { *this = SifHistParams(); }
    /// Writes the section "SIF_HIST_PARAMS".
    void Write(std::ostream& out) const;
    /// Reads the section from the stream's position (its name line optional),
    /// leaving the stream after the closing line. Throws FormatException,
    /// VersionException or BadSifHistOption; fields read before the failing
    /// line keep their new values.
    void Read(std::istream& in);
    /// The same from a line reader.
    void Read(FileIterator& in);

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(FileIterator& in);
};

/// How a SIF path of the path writers and panels is laid; section "SIF_PATH_PARAMS".
struct SifPathParams {
    struct FormatException : HouseFormat::SectionError {};
    struct VersionException : HouseFormat::SectionError {};

    int path_type = SifPathType::CONST_N;
    double const_n_dist = 0.5;
    double near_n_dist = 0.5;
    double min_n_dist = 0.0;
    double max_n_dist = 1.0;
    bool do_smooth = false;
    int poly_order = 1;
    double min_smooth_n_dist = 0.0;
    double max_smooth_n_dist = 1.0;
    Trivex plane_normal {0, 0, 1};
    double plane_D = 0.0;   ///< offset of the plane n·x + D = 0 of the preview points
    Trivex plane_point;
    int start_type = SifPathStartType::LENGTH;
    Trivex start_point;
    double start_length = 0.0;
    int start_step = 0;
    int start_front = 0;
    int final_step = -1;
    int final_front = 0;
    bool reverse_dir = false;

    void SetDefaults() { *this = SifPathParams(); }
    /// Writes the section "SIF_PATH_PARAMS".
    void Write(std::ostream& out) const;
    /// Reads the section as SifHistParams::Read does; an unknown path word gives
    /// CONST_N and an unknown start word NONE. Keyword value lines that fail throw
    /// SifHistParams::FormatException, the section's own structure SifPathParams ones.
    void Read(std::istream& in);
    void Read(FileIterator& in);

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(FileIterator& in);
};

/// Keyword value lines shared by both sections: the next line must start with
/// the keyword and carry a value (a point three), else SifHistParams::FormatException.
bool ReadBoolKeyword(FileIterator& in, const char* keyword);
double ReadDoubleKeyword(FileIterator& in, const char* keyword);
int ReadIntKeyword(FileIterator& in, const char* keyword);
Trivex ReadPointKeyword(FileIterator& in, const char* keyword);
/// Writes " x y z" (a blank before each coordinate).
void WritePoint(std::ostream& out, const Trivex& point);

} // namespace ZTools
