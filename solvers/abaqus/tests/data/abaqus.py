# Stand-in of the CAE scripting interface for the tests: keeps what the
# volume-meshing script asks for and writes the job's input file, a comment
# naming the element shape followed by the deck the model was made from.


class _Part:
    def __init__(self):
        self.elemShape = None

    def generateMesh(self, elemShape=None):
        self.elemShape = elemShape


class _Assembly:
    def __init__(self):
        self.regenerated = False

    def regenerate(self):
        self.regenerated = True


class _Model:
    def __init__(self, inputFileName):
        with open(inputFileName) as deck:
            self.deck = deck.read()
        self.rootAssembly = _Assembly()
        self.parts = {'PART-1': _Part()}


class _Job:
    def __init__(self, name, model, options):
        self.name = name
        self.model = model
        self.options = options

    def writeInput(self, consistencyChecking=None):
        model = mdb.models[self.model]
        if not model.rootAssembly.regenerated:
            raise RuntimeError('assembly not regenerated')
        with open(self.name + '.inp', 'w') as out:
            out.write('** mesh %s\n' % model.parts['PART-1'].elemShape)
            out.write(model.deck)


class _Options:
    def setValues(self, **values):
        self.values = values


class _Mdb:
    def __init__(self):
        self.models = {}
        self.jobs = {}
        self.meshEditOptions = _Options()

    def ModelFromInputFile(self, name, inputFileName):
        self.models[name] = _Model(inputFileName)

    def Job(self, name, model, **options):
        self.jobs[name] = _Job(name, model, options)
        return self.jobs[name]


mdb = _Mdb()
