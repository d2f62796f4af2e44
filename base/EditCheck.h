#pragma once

#include <exception>

namespace ZTools {

/// Whether a model of that many records is checked at the end of an edit:
/// always while it is small, and at doubling sizes once it is large, so that
/// building a large model one record at a time stays linear in the test build.
constexpr bool CheckAfterEditAtSize(long size)
{
    return size <= 256 || (size & (size - 1)) == 0;
}

/// Put at the top of a public edit of a model: when the outermost edit in
/// progress returns normally, the model's invariants are checked (test build
/// only). Edits made by an edit count as one; an edit left by an exception is
/// not checked, as the exception is the outcome the caller deals with.
///
/// The model provides `mutable int editDepth`, `long EditCheckSize() const`
/// and `void AssertConsistent() const`, and befriends EditCheck<Model>.
template <class Model>
class EditCheck {
public:
    explicit EditCheck(const Model& model) : model(model), exceptionsAtStart(std::uncaught_exceptions())
    {
        ++model.editDepth;
    }
    ~EditCheck()
    {
        if (--model.editDepth != 0 || std::uncaught_exceptions() != exceptionsAtStart)
            return;
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
        if (CheckAfterEditAtSize(model.EditCheckSize()))
            model.AssertConsistent();
#endif
    }
    EditCheck(const EditCheck&) = delete;
    EditCheck& operator=(const EditCheck&) = delete;

private:
    const Model& model;
    int exceptionsAtStart;
};

} // namespace ZTools
