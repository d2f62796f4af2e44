/*
 * Condenses a section's material into a MaterialRecord and evaluates it at a temperature. The
 * tensor and scalar queries go through BuildRecord, which condenses on first use, then through a
 * one-entry cache, and compute only on a miss. Direction-dependent answers start in the material's
 * own axes and are turned by INT_ROT, then by the section's system, and last, in Answer, by the
 * optional orientation. Records are shared working state: table lookups and AxesAt write into
 * them, so a query is not read-only. The 6×6 matrices are row-major in the order xx, yy, zz, xy,
 * yz, zx.
 */
#include "transforms/ModelMaterials.h"

#include "base/LuSystem.h"
#include "femodel/FemModel.h"

#include <limits>

namespace ZTools {

namespace {

// ---- small matrix helpers (row-major) ----

FullTensor IdentityTensor(double scale)
{
    // Only the diagonal is written: these helpers rely on a new FullTensor being all zero.
    FullTensor t;
    t[0] = t[4] = t[8] = scale;
    return t;
}

FullTensor DiagonalTensor(double xx, double yy, double zz)
{
    FullTensor t;
    t[0] = xx;
    t[4] = yy;
    t[8] = zz;
    return t;
}

/// R T Rᵀ.
FullTensor TurnTensor(const FullTensor& R, const FullTensor& T)
{
    // Carries T from the axes in the columns of R to the axes R is expressed in. A quarter turn
    // about z, with the rows (0, -1, 0), (1, 0, 0), (0, 0, 1), takes diag(a, b, c) to diag(b, a,
    // c). Both products accumulate, so RT and result must start from zeros.
    FullTensor RT;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                RT[3 * i + j] += R[3 * i + k] * T[3 * k + j];
    FullTensor result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                result[3 * i + j] += RT[3 * i + k] * R[3 * j + k];
    return result;
}

/// The rows of a 3×3 axes tensor.
void AxisRows(const FullTensor& R, Trivex (&rows)[3])
{
    for (int i = 0; i < 3; ++i)
        rows[i] = Trivex(R[3 * i], R[3 * i + 1], R[3 * i + 2]);
}

// The counterpart of TurnTensor for a stiffness. It cannot be swapped with TurnCompliance: the
// compliance works on engineering shear strains, twice the tensor ones, and so needs a different
// 6×6 transformation.
Matrix6x6 TurnStiffness(const FullTensor& R, const Matrix6x6& C)
{
    Trivex r[3];
    AxisRows(R, r);
    return CongruenceProduct(BondStressMatrix(r[0], r[1], r[2]), C);
}

Matrix6x6 TurnCompliance(const FullTensor& R, const Matrix6x6& S)
{
    Trivex r[3];
    AxisRows(R, r);
    return RotateCompliance(S, r[0], r[1], r[2]);
}

/// The inverse by LU decomposition with pivoting; all NaN for a singular
/// matrix, so that a wrong material cannot pass as a plausible one.
Matrix6x6 Inverse6x6(const Matrix6x6& A)
{
    DenseMatrix lu(6, 6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            lu[i][j] = A[6 * i + j];
    Matrix6x6 inverse;
    List<int> pivots;
    if (!lu.Factor(pivots)) {
        for (int i = 0; i < 36; ++i)
            inverse[i] = std::numeric_limits<double>::quiet_NaN();
        return inverse;
    }
    // Each unit vector as right-hand side gives one column of the inverse; the factors are
    // computed once and serve all six solves.
    for (int column = 0; column < 6; ++column) {
        List<double> b;
        List<double> x;
        for (int i = 0; i < 6; ++i)
            b.Append(i == column ? 1.0 : 0.0);
        lu.Solve(pivots, b, x);
        for (int i = 0; i < 6; ++i)
            inverse[6 * i + column] = x[i];
    }
    return inverse;
}

FullTensor AxesFromRotation(const RotationMatrix& rotation)
{
    FullTensor axes;
    for (int i = 0; i < 9; ++i)
        axes[i] = rotation[i];
    return axes;
}

// CondenseRecord treats a table without points as a property that was not given.
bool Present(const InterpFunc& table)
{
    return table.Count() > 0;
}

/// (T, minor(T) · numerator(T) / denominator(T)) at every point of the minor table.
InterpFunc MajorFromMinor(const InterpFunc& minor, InterpFunc& numerator, InterpFunc& denominator)
{
    // Rests on the reciprocity ν_xy / E_x = ν_yx / E_y: with ν_yx = 0.1, E_x = 30 and E_y = 10 the
    // major ratio is 0.3. The moduli are sampled only at the temperatures of the minor table, so
    // their course between two of its points is not carried over.
    InterpFunc major;
    major.SetLogX(minor.LogX());
    major.SetLogY(minor.LogY());
    for (const UPair<double>& point : minor.Points()) {
        const double top = numerator.ValueFrom(point.first, -1);
        const double bottom = denominator.ValueFrom(point.first, -1);
        major.AppendPoint(point.first, point.second * top / bottom);
    }
    return major;
}

/// The orthotropic constants at a temperature; all zero without EX, the
/// ratios and shear moduli zero without NUXY.
struct OrthoConstants {
    double E[3] = {};
    double nu[3] = {};  // xy, yz, xz
    double G[3] = {};   // xy, yz, zx

    OrthoConstants(MaterialRecord& r, double T)
    {
        // The members start at zero, so an early return leaves the remaining constants at zero. A
        // material with D tables ends here, because CondenseRecord reads no moduli for it.
        if (!r.Has(MaterialRecord::HasEX))
            return;
        // The tables of one material usually share their temperatures: the
        // interval found in EX is the first one tried in the others.
        E[0] = r.modulus[0].ValueFrom(T, -1);
        const int hint = r.modulus[0].RangeMode();
        // A missing y or z value falls back to the x one; a material with EX and EZ alone gets E_y
        // = E_x.
        E[1] = r.Has(MaterialRecord::HasEY) ? r.modulus[1].ValueFrom(T, hint) : E[0];
        E[2] = r.Has(MaterialRecord::HasEZ) ? r.modulus[2].ValueFrom(T, hint) : E[0];
        if (!r.Has(MaterialRecord::HasNUXY))
            return;
        nu[0] = r.poisson[0].ValueFrom(T, -1);
        nu[1] = r.Has(MaterialRecord::HasNUYZ) ? r.poisson[1].ValueFrom(T, hint) : nu[0];
        nu[2] = r.Has(MaterialRecord::HasNUXZ) ? r.poisson[2].ValueFrom(T, hint) : nu[0];
        if (r.Has(MaterialRecord::HasGXY)) {
            G[0] = r.shear[0].ValueFrom(T, -1);
            G[1] = r.Has(MaterialRecord::HasGYZ) ? r.shear[1].ValueFrom(T, hint) : G[0];
            G[2] = r.Has(MaterialRecord::HasGZX) ? r.shear[2].ValueFrom(T, hint) : G[0];
        } else {
            // The isotropic relation, fed with the x values, serves all three planes: E_x = 200
            // and ν_xy = 0.25 give 80.
            G[0] = G[1] = G[2] = E[0] / (2.0 * (1.0 + nu[0]));
        }
    }

    Matrix6x6 Stiffness() const
    {
        const double Ex = E[0], Ey = E[1], Ez = E[2];
        const double nuXY = nu[0], nuYZ = nu[1], nuXZ = nu[2];
        // Minor ratios derived from the major ones by reciprocity, which is what makes the matrix
        // below symmetric.
        const double nuYX = nuXY * Ey / Ex, nuZY = nuYZ * Ez / Ey, nuZX = nuXZ * Ez / Ex;
        // Equals the determinant of the normal 3×3 block of the compliance times E_x E_y E_z, and
        // must be positive for a physical material. With all E = 1 and all ν = 0.25 it is 0.78125,
        // which gives 1.2 on the diagonal and 0.4 beside it, the same as the isotropic branch of
        // ElasticStiffness.
        const double delta = 1.0 - nuXY * nuYX - nuYZ * nuZY - nuXZ * nuZX - 2.0 * nuYX * nuZY * nuXZ;
        Matrix6x6 C;
        C[0] = (1.0 - nuYZ * nuZY) * Ex / delta;
        C[7] = (1.0 - nuXZ * nuZX) * Ey / delta;
        C[14] = (1.0 - nuXY * nuYX) * Ez / delta;
        C[1] = C[6] = (nuYX + nuZX * nuYZ) * Ex / delta;
        C[2] = C[12] = (nuXZ + nuXY * nuYZ) * Ez / delta;
        C[8] = C[13] = (nuZY + nuZX * nuXY) * Ey / delta;
        C[21] = G[0];
        C[28] = G[1];
        C[35] = G[2];
        return C;
    }

    Matrix6x6 Compliance() const
    {
        // The inverse of Stiffness written down directly, with no need for delta. Every modulus
        // and shear modulus is a divisor here, so none may be zero.
        Matrix6x6 S;
        S[0] = 1.0 / E[0];
        S[7] = 1.0 / E[1];
        S[14] = 1.0 / E[2];
        S[1] = S[6] = -nu[0] / E[0];
        S[8] = S[13] = -nu[1] / E[1];
        S[2] = S[12] = -nu[2] / E[0];
        S[21] = 1.0 / G[0];
        S[28] = 1.0 / G[1];
        S[35] = 1.0 / G[2];
        return S;
    }
};

Matrix6x6 AnisotropicStiffness(MaterialRecord& r, double T)
{
    Matrix6x6 C;
    // k walks the lower triangle, where entry (i, j) has the index i(i + 1) / 2 + j. Table 4 is
    // the entry (2, 1) and fills both C[13] and C[8].
    int k = 0;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j <= i; ++j) {
            const double value = r.stiffness[k++].ValueFrom(T, -1);
            C[6 * i + j] = C[6 * j + i] = value;
        }
    }
    return C;
}

void IsotropicModuli(MaterialRecord& r, double T, double& E, double& nu)
{
    E = r.modulus[0].ValueFrom(T, -1);
    nu = r.poisson[0].ValueFrom(T, -1);
}

} // namespace

// ---- record ----

void MaterialRecord::SetDerivedFlags()
{
    // Clearing first lets the method run again after the presence flags have changed.
    flags &= ~(IsotropicElastic | IsotropicExpansion | IsotropicThermalStrain);
    // An equality, not a bit test: one more elastic table, even an EY equal to EX, makes the
    // material count as non-isotropic and sends it through the orthotropic formulas.
    if ((flags & ElasticFlags) == (HasEX | HasNUXY))
        flags |= IsotropicElastic;
    if (Has(HasCTEX) && !Has(HasCTEY) && !Has(HasCTEXY))
        flags |= IsotropicExpansion;
    if (Has(HasTEpsX) && !Has(HasTEpsY))
        flags |= IsotropicThermalStrain;
}

bool MaterialRecord::AxesDependOnPoint() const
{
    // Decides both whether the point belongs to a cache key and whether AxesAt computes the axes
    // anew.
    return Has(HasCoordSys) && (coordSys.flags & (Fem::CoordSys::Cylindrical | Fem::CoordSys::Spherical)) != 0;
}

// ---- caches ----

template <class Value>
bool ModelMaterials::QueryCache<Value>::Matches(int queryId, double queryFirst, double querySecond,
                                                bool queryAtPoint, const Trivex& queryPoint) const
{
    // Keys are compared exactly, so a temperature that differs in its last bit is a miss, and NaN
    // never hits. A negative id marks an empty cache.
    if (id < 0 || id != queryId || first != queryFirst || second != querySecond || atPoint != queryAtPoint)
        return false;
    // With fixed axes the point is ignored, and queries at different points share one answer.
    return !atPoint || (point.x == queryPoint.x && point.y == queryPoint.y && point.z == queryPoint.z);
}

template <class Value>
void ModelMaterials::QueryCache<Value>::Store(int newId, double newFirst, double newSecond, bool newAtPoint,
                                              const Trivex& newPoint, const Value& newValue)
{
    id = newId;
    first = newFirst;
    second = newSecond;
    atPoint = newAtPoint;
    point = newPoint;
    value = newValue;
    // The turned answer still belongs to the previous key; without this mark Answer would return
    // it for the new one.
    turnedStale = true;
}

template <class Value, class Turn>
Value ModelMaterials::Answer(QueryCache<Value>& cache, bool turnable, Turn turn) const
{
    // An answer that no rotation changes, isotropic or zero, is returned as it is.
    if (!orientationOn || !turnable)
        return cache.value;
    // Turns at most once per stored value and orientation, when first asked for. The unturned
    // value is kept beside it, so a new orientation replaces the old one and does not stack on it.
    if (cache.turnedStale) {
        cache.turned = turn(orientation, cache.value);
        cache.turnedStale = false;
    }
    return cache.turned;
}

// ---- evaluator ----

ModelMaterials::ModelMaterials(const FemModel& model) : model(model)
{
    Reset();
}

void ModelMaterials::Reset()
{
    // The id alone empties a cache, since the next Store overwrites the other fields. The
    // condensed records stay: changes to the model after the first use of an id are not picked up.
    stiffnessCache.id = complianceCache.id = expansionCache.id = strainCache.id = -1;
    constantsCache.id = permittivityCache.id = -1;
    orientationOn = false;
}

void ModelMaterials::SetOrientation(const FullTensor& axes)
{
    orientation = axes;
    orientationOn = true;
    // The unturned answers remain valid and save a new evaluation. The constants and the
    // permittivity are never turned, so their caches need no mark.
    stiffnessCache.turnedStale = complianceCache.turnedStale = true;
    expansionCache.turnedStale = strainCache.turnedStale = true;
}

const MaterialRecord& ModelMaterials::Record(int id)
{
    return BuildRecord(id);
}

MaterialRecord& ModelMaterials::BuildRecord(int id)
{
    // An id without a section gets an empty record, which is kept like the others. The reference
    // is mutable because later lookups and AxesAt write into the record.
    if (MaterialRecord* found = records.Find(id))
        return *found;
    MaterialRecord record;
    CondenseRecord(id, record);
    records.Set(id, std::move(record));
    return records.Get(id);
}

void ModelMaterials::CondenseRecord(int id, MaterialRecord& r) const
{
    using Flag = MaterialRecord::Flag;
    // Without a section no flag is set. A section whose material is not found can still receive
    // its coordinate system below.
    const Fem::Section* section = model.sections.Find(id);
    if (section == nullptr)
        return;
    if (const Fem::MatProps* material = model.materials.Find(section->matId)) {
        // Copies of the tables: the lookups below record their intervals.
        Fem::MatProps m = *material;
        // D tables take the place of the engineering constants: moduli, ratios and shear moduli
        // are not read, the nine elastic flags stay clear, and the record cannot pass as
        // isotropic.
        if (m.anisotropicStiffness) {
            r.stiffness = *m.anisotropicStiffness;
            r.flags |= Flag::HasD;
        } else {
            InterpFunc* E = m.elasticModulus.tables;
            InterpFunc* major = m.majorPoisson.tables;
            InterpFunc* minor = m.minorPoisson.tables; // yx, zy, zx
            for (int i = 0; i < 3; ++i) {
                if (Present(E[i])) {
                    r.modulus[i] = E[i];
                    // Relies on the three modulus bits being consecutive, so that HasEX << 2 is
                    // HasEZ. The shear flags are set the same way from HasGXY.
                    r.flags |= Flag::HasEX << i;
                }
            }
            // A missing y or z modulus is the x one, as for the stiffness.
            InterpFunc& Ex = E[0];
            InterpFunc& Ey = Present(E[1]) ? E[1] : E[0];
            InterpFunc& Ez = Present(E[2]) ? E[2] : E[0];
            if (Present(major[0])) {
                r.poisson[0] = major[0];
                r.flags |= Flag::HasNUXY;
            } else if (Present(minor[0])) {
                const bool otherRatios = (Present(major[1]) || Present(minor[1])) && (Present(major[2]) || Present(minor[2]));
                r.poisson[0] = otherRatios ? MajorFromMinor(minor[0], Ex, Ey) : minor[0];
                r.flags |= Flag::HasNUXY;
            }
            // A major table wins over a minor one for the same plane; a minor one is converted,
            // here by ν_yz = ν_zy E_y / E_z.
            if (Present(major[1])) {
                r.poisson[1] = major[1];
                r.flags |= Flag::HasNUYZ;
            } else if (Present(minor[1])) {
                r.poisson[1] = MajorFromMinor(minor[1], Ey, Ez);
                r.flags |= Flag::HasNUYZ;
            }
            if (Present(major[2])) {
                r.poisson[2] = major[2];
                r.flags |= Flag::HasNUXZ;
            } else if (Present(minor[2])) {
                r.poisson[2] = MajorFromMinor(minor[2], Ex, Ez);
                r.flags |= Flag::HasNUXZ;
            }
            for (int i = 0; i < 3; ++i) {
                if (Present(m.shearModulus.tables[i])) {
                    r.shear[i] = m.shearModulus.tables[i];
                    r.flags |= Flag::HasGXY << i;
                }
            }
        }
        // The nine values are used as they come, row by row, as the R of the turning helpers.
        if (m.flags & Fem::MatProps::SecondBlockSet) {
            for (int i = 0; i < 9; ++i)
                r.intRot[i] = m.secondBlock[i];
            r.flags |= Flag::HasIntRot;
        }
        if (Present(m.thermalExpansion.tables[0])) {
            r.expansion[0] = m.thermalExpansion.tables[0];
            r.flags |= Flag::HasCTEX;
            // Level 1 adds the y and z tables, level 2 all five others. Level 2 sets HasCTEXY but
            // not HasCTEY, so either flag names one layout. Both keep the expansion from being
            // derived as isotropic.
            if (m.thermalExpansion.level == 1) {
                r.expansion[1] = m.thermalExpansion.tables[1];
                r.expansion[2] = m.thermalExpansion.tables[2];
                r.flags |= Flag::HasCTEY;
            } else if (m.thermalExpansion.level == 2) {
                for (int i = 1; i < 6; ++i)
                    r.expansion[i] = m.thermalExpansion.tables[i];
                r.flags |= Flag::HasCTEXY;
            }
        }
        // With -1000 the flag stays clear, and ThermalStrain multiplies a single coefficient by
        // deltaT.
        if (m.expansionRefTemp != -1000.0) {
            r.refTemperature = m.expansionRefTemp;
            r.flags |= Flag::HasCTERef;
        }
        if (Present(m.thermalStrain.tables[0])) {
            r.thermalStrain[0] = m.thermalStrain.tables[0];
            r.flags |= Flag::HasTEpsX;
            if (m.thermalStrain.level == 1) {
                r.thermalStrain[1] = m.thermalStrain.tables[1];
                r.thermalStrain[2] = m.thermalStrain.tables[2];
                r.flags |= Flag::HasTEpsY;
            }
        }
        if (Present(m.permittivity)) {
            r.permittivity = m.permittivity;
            r.flags |= Flag::HasPermittivity;
        }
    }
    // System 0 is the model's own global system: no turning.
    if (section->coordSysId > 0) {
        if (const Fem::CoordSys* system = model.coordSystems.Find(section->coordSysId)) {
            // The record keeps a copy because AxesAt needs the system again for later points.
            // Fixed axes are the same everywhere, so they are computed once, at the origin.
            r.coordSys = *system;
            r.flags |= Flag::HasCoordSys;
            if (!r.AxesDependOnPoint())
                r.matToGlob = AxesFromRotation(system->RotationAt(Trivex()));
        }
    }
    // Has to follow all the presence flags above, from which it derives its own.
    r.SetDerivedFlags();
}

// The reference is to the record's own matToGlob, which the next call for another point
// overwrites. Without a system that tensor is all zeros and turning by it would wipe out the
// answer, so callers test HasCoordSys first.
const FullTensor& ModelMaterials::AxesAt(MaterialRecord& r, const Trivex& point) const
{
    if (r.AxesDependOnPoint())
        r.matToGlob = AxesFromRotation(r.coordSys.RotationAt(point));
    return r.matToGlob;
}

Matrix6x6 ModelMaterials::ElasticStiffness(MaterialRecord& r, double T) const
{
    // The result is in the material's own axes; Stiffness applies INT_ROT and the section's system
    // afterwards.
    if (r.Has(MaterialRecord::HasD))
        return AnisotropicStiffness(r, T);
    if (r.Has(MaterialRecord::IsotropicElastic)) {
        double E = 0.0, nu = 0.0;
        IsotropicModuli(r, T, E, nu);
        // With E = 1 and ν = 0.25, c is 1.6, the diagonal 1.2 and the coupling terms 0.4. A ratio
        // of 0.5 would make the divisor zero.
        const double c = E / ((1.0 + nu) * (1.0 - 2.0 * nu));
        Matrix6x6 C;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                C[6 * i + j] = i == j ? (1.0 - nu) * c : nu * c;
        C[21] = C[28] = C[35] = E / (2.0 * (1.0 + nu));
        return C;
    }
    return OrthoConstants(r, T).Stiffness();
}

Matrix6x6 ModelMaterials::ElasticCompliance(MaterialRecord& r, double T) const
{
    // Unlike ElasticStiffness, this already includes INT_ROT in its result. The isotropic case
    // needs no turn.
    if (r.Has(MaterialRecord::IsotropicElastic)) {
        double E = 0.0, nu = 0.0;
        IsotropicModuli(r, T, E, nu);
        Matrix6x6 S;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                S[6 * i + j] = i == j ? 1.0 / E : -nu / E;
        S[21] = S[28] = S[35] = 2.0 * (1.0 + nu) / E;
        return S;
    }
    // D tables give only a stiffness, so the compliance comes from inverting it. An orthotropic
    // material with INT_ROT takes the same way: turn the stiffness, then invert. A singular
    // stiffness gives NaN in every entry.
    if (r.Has(MaterialRecord::HasD) || r.Has(MaterialRecord::HasIntRot)) {
        Matrix6x6 C = r.Has(MaterialRecord::HasD) ? AnisotropicStiffness(r, T) : OrthoConstants(r, T).Stiffness();
        if (r.Has(MaterialRecord::HasIntRot))
            C = TurnStiffness(r.intRot, C);
        return Inverse6x6(C);
    }
    return OrthoConstants(r, T).Compliance();
}

Matrix6x6 ModelMaterials::Stiffness(int id, const Trivex& point, double T)
{
    MaterialRecord& r = BuildRecord(id);
    const bool isotropic = r.Has(MaterialRecord::IsotropicElastic);
    const bool atPoint = r.AxesDependOnPoint();
    // A hit evaluates neither tables nor axes.
    if (!stiffnessCache.Matches(id, T, 0.0, atPoint, point)) {
        Matrix6x6 C = ElasticStiffness(r, T);
        if (!isotropic) {
            // Rotations do not commute: INT_ROT acts on the material's own axes and has to come
            // before the section's system.
            if (r.Has(MaterialRecord::HasIntRot))
                C = TurnStiffness(r.intRot, C);
            if (r.Has(MaterialRecord::HasCoordSys))
                C = TurnStiffness(AxesAt(r, point), C);
        }
        stiffnessCache.Store(id, T, 0.0, atPoint, point, C);
    }
    return Answer(stiffnessCache, !isotropic, TurnStiffness);
}

Matrix6x6 ModelMaterials::Compliance(int id, const Trivex& point, double T)
{
    MaterialRecord& r = BuildRecord(id);
    const bool isotropic = r.Has(MaterialRecord::IsotropicElastic);
    const bool atPoint = r.AxesDependOnPoint();
    if (!complianceCache.Matches(id, T, 0.0, atPoint, point)) {
        Matrix6x6 S = ElasticCompliance(r, T);
        // INT_ROT is absent here because ElasticCompliance has applied it; a second turn would
        // rotate the material twice.
        if (!isotropic && r.Has(MaterialRecord::HasCoordSys))
            S = TurnCompliance(AxesAt(r, point), S);
        complianceCache.Store(id, T, 0.0, atPoint, point, S);
    }
    return Answer(complianceCache, !isotropic, TurnCompliance);
}

void ModelMaterials::IsotropicConstants(int id, double T, double& E, double& nu)
{
    MaterialRecord& r = BuildRecord(id);
    if (!constantsCache.Matches(id, T, 0.0, false, Trivex())) {
        std::array<double, 2> constants{};
        if (r.Has(MaterialRecord::IsotropicElastic)) {
            IsotropicModuli(r, T, constants[0], constants[1]);
        } else {
            const OrthoConstants ortho(r, T);
            // For D tables both constants are 0, as OrthoConstants finds no EX.
            constants = {ortho.E[0], ortho.nu[0]};
        }
        constantsCache.Store(id, T, 0.0, false, Trivex(), constants);
    }
    E = constantsCache.value[0];
    nu = constantsCache.value[1];
}

FullTensor ModelMaterials::ExpansionInModelAxes(MaterialRecord& r, const Trivex& point, double T) const
{
    if (!r.Has(MaterialRecord::HasCTEX))
        return FullTensor();
    const double xx = r.expansion[0].ValueFrom(T, -1);
    // Returned before any turning, since a rotation leaves a multiple of the identity unchanged.
    if (r.Has(MaterialRecord::IsotropicExpansion))
        return IdentityTensor(xx);
    const int hint = r.expansion[0].RangeMode();
    FullTensor alpha;
    if (r.Has(MaterialRecord::HasCTEXY)) {
        alpha = DiagonalTensor(xx, r.expansion[1].ValueFrom(T, hint), r.expansion[2].ValueFrom(T, hint));
        // Tables 3, 4 and 5 are xy, yz and zx. Each fills its two symmetric places as a tensor
        // component, with no factor of one half.
        alpha[1] = alpha[3] = r.expansion[3].ValueFrom(T, hint);
        alpha[5] = alpha[7] = r.expansion[4].ValueFrom(T, hint);
        alpha[2] = alpha[6] = r.expansion[5].ValueFrom(T, hint);
    } else {
        alpha = DiagonalTensor(xx, r.expansion[1].ValueFrom(T, hint), r.expansion[2].ValueFrom(T, hint));
    }
    if (r.Has(MaterialRecord::HasIntRot))
        alpha = TurnTensor(r.intRot, alpha);
    if (r.Has(MaterialRecord::HasCoordSys))
        alpha = TurnTensor(AxesAt(r, point), alpha);
    return alpha;
}

FullTensor ModelMaterials::ThermalExpansion(int id, const Trivex& point, double T)
{
    MaterialRecord& r = BuildRecord(id);
    const bool atPoint = r.AxesDependOnPoint();
    if (!expansionCache.Matches(id, T, 0.0, atPoint, point))
        expansionCache.Store(id, T, 0.0, atPoint, point, ExpansionInModelAxes(r, point, T));
    // Without CTEX the tensor is zero, so it counts as not turnable.
    const bool turnable = r.Has(MaterialRecord::HasCTEX) && !r.Has(MaterialRecord::IsotropicExpansion);
    return Answer(expansionCache, turnable, TurnTensor);
}

FullTensor ModelMaterials::ThermalStrain(int id, const Trivex& point, double deltaT, double T0)
{
    MaterialRecord& r = BuildRecord(id);
    const bool atPoint = r.AxesDependOnPoint();
    const bool fromStrainTables = r.Has(MaterialRecord::HasTEpsX);
    if (!strainCache.Matches(id, deltaT, T0, atPoint, point)) {
        const double T1 = T0 + deltaT;
        FullTensor strain;
        // Strain tables take precedence over expansion coefficients. They hold strain against
        // temperature, so the answer is a difference of readings: 0.0030 at T1 and 0.0012 at T0
        // give 0.0018.
        if (fromStrainTables) {
            InterpFunc* eps = r.thermalStrain;
            const double x = eps[0].ValueFrom(T1, -1) - eps[0].ValueFrom(T0, -1);
            if (r.Has(MaterialRecord::IsotropicThermalStrain)) {
                strain = IdentityTensor(x);
            } else {
                strain = DiagonalTensor(x, eps[1].ValueFrom(T1, -1) - eps[1].ValueFrom(T0, -1),
                                        eps[2].ValueFrom(T1, -1) - eps[2].ValueFrom(T0, -1));
                if (r.Has(MaterialRecord::HasIntRot))
                    strain = TurnTensor(r.intRot, strain);
                if (r.Has(MaterialRecord::HasCoordSys))
                    strain = TurnTensor(AxesAt(r, point), strain);
            }
        } else if (r.Has(MaterialRecord::HasCTERef)) {
            // Each coefficient is a mean value from the reference temperature up to its own. With
            // 12e-6 at T1 = 200, 10e-6 at T0 = 100 and a reference of 20, the strain is 12e-6 ·
            // 180 - 10e-6 · 80 = 1.36e-3, where 12e-6 · 100 would give 1.2e-3.
            const FullTensor alpha1 = ExpansionInModelAxes(r, point, T1);
            const FullTensor alpha0 = ExpansionInModelAxes(r, point, T0);
            for (int i = 0; i < 9; ++i)
                strain[i] = alpha1[i] * (T1 - r.refTemperature) - alpha0[i] * (T0 - r.refTemperature);
        } else {
            // Only the coefficient at the end temperature counts: T0 = 20 and deltaT = 100 read
            // the tables at 120.
            const FullTensor alpha1 = ExpansionInModelAxes(r, point, T1);
            for (int i = 0; i < 9; ++i)
                strain[i] = alpha1[i] * deltaT;
        }
        strainCache.Store(id, deltaT, T0, atPoint, point, strain);
    }
    // Worked out after the cache branch because a hit needs it too. It follows the source of the
    // strain: the strain tables if present, else the expansion, where missing data means a zero
    // tensor.
    const bool isotropic = fromStrainTables ? r.Has(MaterialRecord::IsotropicThermalStrain)
                                            : !r.Has(MaterialRecord::HasCTEX) || r.Has(MaterialRecord::IsotropicExpansion);
    return Answer(strainCache, !isotropic, TurnTensor);
}

FullTensor ModelMaterials::MaterialAxes(int id)
{
    // For axes that depend on the point, this is what the last AxesAt call left behind. Answers
    // taken from a cache do not call it, so the axes may belong to an earlier point.
    return BuildRecord(id).matToGlob;
}

double ModelMaterials::Permittivity(int id, double T)
{
    MaterialRecord& r = BuildRecord(id);
    // A scalar, so neither the point nor the orientation plays a part.
    if (!permittivityCache.Matches(id, T, 0.0, false, Trivex()))
        permittivityCache.Store(id, T, 0.0, false, Trivex(), r.permittivity.ValueFrom(T, -1));
    return permittivityCache.value;
}

bool ModelMaterials::IsIsotropic(int id)
{
    return BuildRecord(id).Has(MaterialRecord::IsotropicElastic);
}

bool ModelMaterials::IsCubic(int id)
{
    const MaterialRecord& r = BuildRecord(id);
    // Fallback values do not count: a material with EX alone is evaluated with equal moduli but
    // fails here for want of EY and EZ.
    if (r.Has(MaterialRecord::HasD) || (r.flags & MaterialRecord::ElasticFlags) != MaterialRecord::ElasticFlags)
        return false;
    // Whole tables are compared, not values at one temperature. The shear modulus is not checked
    // against E and ν.
    auto allEqual = [](const InterpFunc (&tables)[3]) { return tables[0] == tables[1] && tables[0] == tables[2]; };
    return allEqual(r.modulus) && allEqual(r.poisson) && allEqual(r.shear);
}

bool ModelMaterials::IsTempDependent(int id)
{
    const MaterialRecord& r = BuildRecord(id);
    for (int i = 0; i < 3; ++i) {
        if (r.modulus[i].Count() > 1 || r.poisson[i].Count() > 1 || r.shear[i].Count() > 1)
            return true;
    }
    return false;
}

} // namespace ZTools
