// An unstructured tetrahedral block for the crack insertion tests: the cube
// of side 2 from (10, 20, 30), meshed by Gmsh with linear tetrahedra; the
// test adds the mid-side nodes. Regenerate with
//   gmsh -3 GmshBlock.geo -o block.inp -format inp
// and turn the deck's *NODE and *ELEMENT lines into GmshBlockFixture.h.
SetFactory("OpenCASCADE");
Box(1) = {10, 20, 30, 2, 2, 2};
Physical Volume(1) = {1};
Mesh.CharacteristicLengthMax = 0.7;
Mesh.CharacteristicLengthMin = 0.7;
Mesh.ElementOrder = 1;
Mesh.RandomSeed = 1;
