# The bad-argument sweep, run by badArguments_test.rb in a child process
# whose standard output (where the library prints its messages) goes
# nowhere:
#
#   ruby badArguments_sweep.rb STATES REPORT PROGRESS
#
# in a scratch folder that the child makes its working folder. STATES is
# "small" (new objects and the small models beside the tests) or "real" (the
# real solver files). Every method that the extension registers, and every
# `new`, is called on each object state with arguments drawn, from a fixed
# seed, out of a pool of bad values, values of the method's own words and
# objects of every class. After a call that raised, the receiver, the objects
# among the arguments and the process-wide settings must dump as before.
# Before each call its description is written at the start of PROGRESS, so
# that the parent can tell which call crashed or hung; at the end REPORT gets
# the findings and the counts (Marshal).

require "Pelomarix"
require "model_fixtures"

module BadArgumentSweep
  P = Pelomarix
  SEED = 4343
  # Calls per method and object state, and the most arguments given to a
  # method of variable count beyond those it requires.
  CALLS = 24
  EXTRA_ARGUMENTS = 5

  HERE = __dir__
  PROJECT = File.expand_path("../..", HERE)
  DOCS = File.join(PROJECT, "docs", "ruby")
  SAMCEF_DAT = File.join(HERE, "data", "samcef_model.dat")
  SAMCEF_DES = File.join(HERE, "data", "samcef_pair.des")
  SAMCEF_FAC = File.join(HERE, "data", "samcef_pair.fac")
  LAMINATES = File.join(PROJECT, "examples", "laminate.ntrl")
  PLATE_BDF = ModelFixtures.fixture("plate/plate.bdf")
  PLATE_OP2 = ModelFixtures.fixture("plate/plate.op2")
  FRAME_DAT = ModelFixtures.fixture("frame_three_bars/bar1.dat")
  FRAME_XDB = ModelFixtures.fixture("frame_three_bars/bar1.xdb")

  # Copies of the inputs in the scratch folder, the names the pool gives to
  # the readers (what the sweep writes may replace them: the objects of the
  # states are read from the originals).
  SCRATCH_INPUTS = { "small.bdf" => nil, "model.dat" => SAMCEF_DAT, "pair.des" => SAMCEF_DES,
                     "pair.fac" => SAMCEF_FAC, "laminate.ntrl" => LAMINATES }.freeze

  module_function

  # ---------------------------------------------------------------- objects

  def inputs_dir
    @inputs_dir ||= begin
      dir = File.join(Dir.pwd, ".inputs")
      Dir.mkdir(dir) unless File.directory?(dir)
      ModelFixtures.write_small_deck(dir)
      dir
    end
  end

  def small_deck = File.join(inputs_dir, "small.bdf")

  def quad_result
    r = P::Result.new
    r.Name = "Stress"
    r.TensorOrder = 2
    r.Format = 1
    r.insert([10, "NONE", "Z1", "NONE"], [0, 1.0, 2.0, 3.0, 0.5, 0.25, 0.125])
    r.insert([11, "NONE", "Z1", "NONE"], [0, -1.0, 0.0, 4.0, 1.5, 0.0, -2.0])
    r.insert([12, 4, "Z2", "NONE"], [5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0])
    r
  end

  def vector_result
    r = P::Result.new
    r.Name = "Displacements"
    r.TensorOrder = 1
    r.Format = 1
    (1..7).each { |n| r.insert(["NONE", n, "NONE", "NONE"], [0, 0.1 * n, -0.2 * n, 0.3]) }
    r
  end

  def small_group
    g = P::Group.new
    g.Name = "plate"
    g.setEntities("Node 1:7 Element 10:12 MPC 20 CoordSys 5")
    g
  end

  def small_nastran
    db = P::NastranDb.new
    db.Name = "small"
    db.readBdf(small_deck)
    db.addGroupCopy(small_group)
    db.addAbbreviation("PL", "plate")
    db.generateCoordResults
    db.addResult("LC1", "Statics", "Stress Tensor", quad_result)
    db.addResult("LC1", "Statics", "Displacements, Translational", vector_result)
    db
  end

  def samcef_model
    db = P::SamcefDb.new
    db.readSamcefDat(SAMCEF_DAT)
    db.readDesFac(SAMCEF_DES, SAMCEF_FAC, [1, 2], %w[first second])
    db.attachDesFac(SAMCEF_DES, SAMCEF_FAC)
    db
  end

  def laminates
    db = P::ClaDb.new
    db.readNeutral(LAMINATES)
    db
  end

  def defined_coord_sys
    cs = P::CoordSys.new
    cs.Id = 9
    cs.initWith3Points("CORDC", P::NastranDb.new, 0, [1.0, 0.0, 0.0], [1.0, 0.0, 1.0], [2.0, 0.0, 0.0])
    cs
  end

  def computed_laminate
    db = laminates
    lam = first_of(db, :each_laminate)
    lam.calcLaminateProperties(db)
    lam
  end

  # The first object an iterator of a laminate database yields with its id.
  def first_of(db, iterator)
    found = nil
    db.public_send(iterator) { |_, x| found ||= x }
    found
  end

  def loaded_laminate_load
    ld = first_of(laminates, :each_load)
    ld.setShellForces(vector_result)
    ld
  end

  def plate_nastran
    db = P::NastranDb.new
    db.readBdf(PLATE_BDF)
    db.readOp2(PLATE_OP2, "Results")
    db
  end

  def frame_nastran
    db = P::NastranDb.new
    db.readBdf(FRAME_DAT)
    db.attachXdb(FRAME_XDB)
    db
  end

  def plate_stress
    db = plate_nastran
    key = nil
    db.each_resultKey { |k| key ||= k if k[2].include?("Stress") }
    db.getResultCopy(*key)
  end

  # The object states: per class, named makers of fresh receivers.
  def states(set)
    if set == "real"
      return {
        P::NastranDb => { "plate" => -> { plate_nastran }, "frame attached" => -> { frame_nastran } },
        P::Result => { "plate stresses" => -> { plate_stress } },
        P::Group => { "plate elements" => -> { plate_nastran.getGroupAllElements } },
        P::ResKeyList => { "plate stress keys" => -> { plate_stress.extractRkl } }
      }
    end
    {
      P::NastranDb => { "new" => -> { P::NastranDb.new }, "small" => -> { small_nastran } },
      P::SamcefDb => { "new" => -> { P::SamcefDb.new }, "samcef" => -> { samcef_model } },
      P::Result => { "new" => -> { P::Result.new }, "tensor" => -> { quad_result },
                     "vector" => -> { vector_result } },
      P::Group => { "new" => -> { P::Group.new }, "small" => -> { small_group } },
      P::ResKeyList => { "new" => -> { P::ResKeyList.new }, "keys" => -> { quad_result.extractRkl } },
      P::CoordSys => { "new" => -> { P::CoordSys.new }, "defined" => -> { defined_coord_sys } },
      P::ClaDb => { "new" => -> { P::ClaDb.new }, "laminates" => -> { laminates } },
      P::ClaMat => { "new" => -> { P::ClaMat.new }, "read" => -> { first_of(laminates, :each_material) } },
      P::ClaLam => { "new" => -> { P::ClaLam.new }, "computed" => -> { computed_laminate } },
      P::ClaLoad => { "new" => -> { P::ClaLoad.new }, "shell forces" => -> { loaded_laminate_load } }
    }
  end

  # ------------------------------------------------------------------ dumps

  def rescued
    yield
  rescue Exception => e
    [:raised, e.class.name]
  end

  def coord_sys_dump(cs)
    probe = lambda do |c|
      [rescued { c.changeCoordsA20([1.0, 2.0, 3.0]) }, rescued { c.changeCompsA20([1.0, 2.0, 3.0], [0.0, 1.0, 0.0]) },
       rescued { c.changeCompsA20([3.0, 2.0, 1.0], [[1.0, 2.0, 3.0], [2.0, 4.0, 5.0], [3.0, 5.0, 6.0]]) }]
    end
    # A copy resolved again from its own definition shows the definition
    # (kind, points, reference) as well as the resolution held.
    again = cs.clone
    resolved = rescued { again.updateDefWrt0(@reference_db ||= small_nastran) }
    [cs.Id, probe.call(cs), resolved, probe.call(again)]
  end

  def ids(db, iterator, *args)
    found = []
    db.public_send(iterator, *args) { |*id| found << (id.size == 1 ? id[0] : id) }
    found
  end

  def results_dump(db)
    ids(db, :each_resultKey).map { |k| [k, db.getResultSize(*k), db.getResultCopy(*k)&.toBlob] }
  end

  # The dumps below give the parts of an object by name, so that a finding
  # tells which part changed.
  def model_dump(db)
    { "name" => db.Name, "abbreviations" => db.getAbbreviations,
      "groups" => db.getAllGroupNames.map { |n| db.getGroupCopy(n).toBlob },
      "coordinate systems" => ids(db, :each_coordSysId).map { |id| [id, coord_sys_dump(db.getCoordSysCopy(id))] },
      "nodes" => ids(db, :each_nodeId).map { |id| [id, db.getNodeRcId(id), db.getNodeAcId(id), db.getNodeCoords(id, 0)] },
      "elements" => ids(db, :each_elemId).map { |id| [id, db.getElementTypeName(id), ids(db, :each_nodeOfElement, id)] },
      "counts" => [db.NbrNodes, db.NbrElements, db.NbrCoordSys, db.NbrGroups, db.getNbrRbes],
      "attachments" => db.getAttachmentNames.map { |a| [a, db.getAttachmentLcScResNames(a)] },
      "results" => results_dump(db) }
  end

  def nastran_dump(db)
    rbes = ids(db, :each_rbeId).map do |id|
      [id, db.getNodesAssociatedToRbes(P::Group.new.tap { |g| g.setEntitiesByType("MPC", [id]) }).toBlob]
    end
    model_dump(db).merge("properties" => [ids(db, :each_elemId).map { |id| db.getElementPropertyId(id) },
                                          ids(db, :each_propertyId)],
                         "materials" => ids(db, :each_materialId), "rigid elements" => rbes)
  end

  def samcef_dump(db)
    model_dump(db).merge("materials" => [ids(db, :each_materialId), ids(db, :each_samcefMatIdName)],
                         "laminates" => [ids(db, :each_samcefPlyId), ids(db, :each_samcefLaminateId)])
  end

  def entity_dump(o) = { "id" => o.Id, "units" => o.getUnits, "neutral lines" => rescued { o.getNeutralLines } }

  def laminate_dump(lam)
    entity_dump(lam).merge("plies" => [ids(lam, :each_ply), lam.getNbrPlies],
                           "properties" => [rescued { lam.get_ABBD }, rescued { lam.get_engineering }],
                           "response" => rescued { lam.getNormalStrains },
                           "allowables" => lam.getDataAllowables, "references" => [lam.getRefT, lam.getRefH])
  end

  def load_dump(ld)
    shell = %i[getShellForcesCopy getShellMomentsCopy getShellStrainsCopy getShellCurvaturesCopy
               getShellTemperaturesCopy getShellMoisturesCopy].map { |m| ld.public_send(m)&.toBlob }
    entity_dump(ld).merge("components" => [ld.getMembrane, ld.getFlexural, ld.getOutOfPlane],
                          "temperatures and moistures" => [ld.isTdefined, ld.isHdefined, ld.getTinf, ld.getTsup,
                                                           ld.getHinf, ld.getHsup],
                          "shell results" => shell)
  end

  def material_dump(mat)
    entity_dump(mat).merge("type" => mat.Type, "allowables" => mat.getDataAllowables,
                           "data" => [mat.getDataModuli, mat.getDataCTEs, mat.getDataCMEs, mat.getThermalData,
                                      mat.getMoistureData])
  end

  def cla_db_dump(db)
    { "id" => db.Id, "units" => db.getDbUnits, "neutral lines" => db.getNeutralLines,
      "counts" => [db.getMaterialsNbr, db.getLaminatesNbr, db.getLoadsNbr] }
  end

  DUMPS = {
    P::NastranDb => :nastran_dump, P::SamcefDb => :samcef_dump,
    P::Result => lambda { |r|
      { "name" => r.Name, "orders" => [r.Format, r.TensorOrder],
        "identifiers" => [r.getIntId(0), r.getIntId(1), r.getRealId(0), r.getRealId(1)], "values" => r.toBlob }
    },
    P::Group => ->(g) { { "name" => g.Name, "entities" => g.toBlob } },
    P::ResKeyList => ->(k) { { "name" => k.Name, "keys" => k.getData("int", "int", "int", "int") } },
    P::CoordSys => ->(cs) { { "definition" => BadArgumentSweep.coord_sys_dump(cs) } },
    P::ClaDb => :cla_db_dump, P::ClaMat => :material_dump, P::ClaLam => :laminate_dump, P::ClaLoad => :load_dump
  }.freeze

  # What an object of the extension holds, through its public methods: its
  # parts by name, each as bytes (so that NaN equals NaN and -0.0 differs
  # from 0.0).
  def dump(object)
    how = DUMPS.fetch(object.class)
    parts = how.is_a?(Symbol) ? send(how, object) : how.call(object)
    parts.transform_values { |v| Marshal.dump(v) }
  rescue Exception => e
    { "dump" => "failed: #{e.class}" }
  end

  def changed_parts(before, after) = (before.keys | after.keys).reject { |k| before[k] == after[k] }

  # The process-wide settings that have a getter.
  def settings
    flags = %w[ANGULAR_STRAIN_BUG DES_FAC_DEBUG].map { |f| P::SamcefDb.desFacGetFlag(f) }
    Marshal.dump([P::Ulmek.getVerbosityLevel, P::DataBase.getStorageBufferMaxCapacity, P::ClaLam.getMuxMuy, flags])
  end

  # --------------------------------------------------------------- the pool

  # The reference pages, entry by entry: per page and method, the
  # double-quoted words of the entry (the values that reach past the checks
  # of the arguments) and its calling forms (the argument names of each
  # line of its code that calls it).
  def reference
    @reference ||= Dir[File.join(DOCS, "*.md")].to_h do |page|
      entries = Hash.new { |h, k| h[k] = { words: [], forms: [] } }
      current = nil
      code = false
      File.foreach(page) do |line|
        if (m = line.match(/^### (?:\w+\.)?(\S+)/))
          current = m[1]
        elsif current
          code = !code if line.start_with?("```")
          entries[current][:words].concat(line.scan(/"([^"\\]{0,40})"/).flatten.reject { |w| unsafe_path?(w) })
          form = code && line[/\.#{Regexp.escape(current)}\s*\(([^)]*)\)/, 1]
          entries[current][:forms] << parse_form(form) if form
        end
      end
      entries.each_value { |e| e.each_value(&:uniq!) }
      [File.basename(page, ".md"), entries]
    end
  end

  # The arguments of a calling form: [name or literal, optional?] each.
  # Everything after the first top-level "[" is optional.
  def parse_form(text)
    args = []
    optional = false
    depth = 0
    token = +""
    flush = lambda do
      t = token.delete("[]").strip
      args << [literal(t), optional] unless t.empty?
      token = +""
    end
    text.each_char do |ch|
      case ch
      when "{", "(" then depth += 1
      when "}", ")" then depth -= 1
      end
      if ch == "," && depth.zero?
        flush.call
      else
        optional = true if ch == "[" && depth.zero? && token.strip.empty?
        token << ch
      end
    end
    flush.call
    args
  end

  def literal(t)
    case t
    when /\A"(.*)"\z/ then Regexp.last_match(1)
    when /\A-?\d+\z/ then t.to_i
    when /\A-?\d+\.\d+\z/ then t.to_f
    when "true" then true
    when "false" then false
    when "nil" then nil
    else t.to_sym
    end
  end

  # Nothing the sweep writes may land outside its folder.
  def unsafe_path?(s) = s.start_with?("/", "~") || s.include?("..")

  def entry_for(klass, method)
    pages = [klass.name.split("::").last]
    pages << "DataBase" if klass <= P::DataBase
    found = pages.map { |p| reference.fetch(p, {})[method.to_s] }.compact
    { words: found.flat_map { |e| e[:words] }.uniq, forms: found.flat_map { |e| e[:forms] }.uniq,
      laminates: klass.name.include?("::Cla") }
  end

  # The names of load cases, sub-cases and results of the models.
  MODEL_WORDS = ["LC1", "Statics", "Stress Tensor", "Displacements, Translational", "Coordinates", "first",
                 "second", "DEFAULT", "", "plate", "PL", "NONE", "Z1", "Z2"].freeze

  # A value for an argument of the calling forms, by its name.
  def plausible(name, rng, entry)
    words = entry[:words]
    pick = ->(list) { list.sample(random: rng) }
    object = ->(*labels) { @arguments.fetch(pick.call(labels)) }
    some = ->(list) { list.sample(rng.rand(0..3), random: rng) }
    text = words.empty? ? MODEL_WORDS : words
    case name.to_s
    when /File|FacName/ then pick.call(SCRATCH_INPUTS.keys + ["out.txt", "out.pos", "out.bdf"] + text)
    when /\A(Lc|Sc|Res|NewLc)Names?\z|GroupName|AbbList/
      name.to_s.end_with?("s") ? some.call(MODEL_WORDS) : pick.call(MODEL_WORDS + text)
    when /\A(Xdb)Name\z/ then pick.call(SCRATCH_INPUTS.keys + MODEL_WORDS)
    when /\ACompDb\z|\AClaDB\z/ then object.call("ClaDb")
    when /\A(DB|db)\z/ && entry[:laminates] then object.call("ClaDb")
    when /\A(DB|db|FROM|From)\z/ then object.call("empty NastranDb", "small NastranDb", "SamcefDb")
    when /\A(LD|ld)\z/ then object.call("ClaLoad")
    when "Lam" then object.call("ClaLam")
    when "Mat", "mat" then object.call("ClaMat")
    when /\A(Res|ArgRes|InRes|ResTarget|First|Second|res|InRorM|InIorP|Forces|Moments|Symbols)\z/
      object.call("empty Result", "tensor Result", "vector Result")
    when /\A(ResArgs|Elems|Results)\z/ then Array.new(rng.rand(0..3)) { object.call("tensor Result", "vector Result") }
    when /Grp|Target|Group\z|Meshes|Skeletons/ then object.call("empty Group", "small Group")
    when /Rkl/ then object.call("ResKeyList")
    when /\A(CS|CsB|cs|csB)\z/ then object.call("empty CoordSys", "CoordSys")
    when /CsId|RCID|ToCs|FromCs/ then pick.call([0, 5, 9, 1, 7, -1, -6, "elemCS", "AsIs", "matCS"] + text)
    when /Angle|[Tt]heta|FoS|Thickness|RefT|RefH|Tinf|Tsup|Hinf|Hsup|Bound|ilss|ILSS|\A\d/
      pick.call([0.0, 30.0, -45.0, 90.0, 1.5, 1.0e-3, 20.0])
    when /Factors/ then Array.new(rng.rand(0..3)) { pick.call([1.0, -0.5, 2.0]) }
    when "TYPE" then pick.call(%w[CORDR CORDC CORDS])
    when /\A(Id|ID|ElemId|NodeId|Index|PlyId|MatId|Nbr|NbrVals|IdMin|IdMax|Level|Verbosity|Capacity|PostParam)\z/
      pick.call([0, 1, 2, 3, 4, 5, 7, 10, 11, 12, 20, 100, -1])
    when /Ids\z/ then some.call([1, 2, 5, 10, 11, 12, 20])
    when /LayerId|Layers|SLayers|Plies/ then some.call(["Z1", "Z2", 1, 101, "NONE", [0, "Sup"], [1, "Inf"], "Top"])
    when /\ADATA\z|Mapping|SearchDirs/ then Hash[some.call(text).map { |w| [w, pick.call(["mm", "t", 1.0e3, 0.3, w])] }]
    when /Req\z|Criteria|Requests|Cards|Codes|ResCodes/ then some.call(text)
    when /Coords|\A[OABC]\z|\AV\d\z|VectF|\Avm|Dir/ then pick.call([[1.0, 2.0, 3.0], [0.0, 0.0, 1.0], [1.0, 0.0, 0.0]])
    when /Swap|Binary|GroupsAlso|Verbose|\ABPlies/ then pick.call([true, false, -1, 0, 1])
    when "Lines" then pick.call([@arguments["ClaDb"].getNeutralLines, ["BEGIN Material", "END Material"], []])
    when "Blob" then pick.call(blobs)
    when "Values" then [pick.call([0, 5]), 1.0, 2.0, 3.0]
    when "Key" then pick.call([[10, "NONE", "Z1", "NONE"], ["NONE", 4], "PL"] + text)
    else pick.call(text + MODEL_WORDS)
    end
  end

  LONG = ("abcdefghij" * 1000).freeze

  def bad_values
    @bad_values ||= [
      nil, true, false, -1, 0, 1, 2, 3, 10, 12, 2**31 - 1, 2**31, -2**31 - 1, 2**64, -2**64,
      -0.0, 0.0, 1.0, 0.5, 45.0, -90.0, 1.0e300, Float::NAN, Float::INFINITY, -Float::INFINITY,
      Complex(1.0, 2.0), Rational(1, 3), "", LONG, "a\0b", "abc".freeze, "\xFF\xFE".b, "\xB0C".b, :Elements,
      "Node 1:2147483647", "Element 0:2147483647:1", "Node 5:1 Element 2147483647",
      "small.bdf", "model.dat", "pair.des", "pair.fac", "laminate.ntrl", "no such file", "out.txt",
      "LC1", "Statics", "Stress Tensor", "Coordinates", "plate", "Model/Results", "w", "w+",
      [], [[]], [[[nil]]], [nil], [1, 2, 3], [1.0, 2.0, 3.0], [0.0, 0.0, 1.0, 0.0],
      [[1.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 1.0]], [[1.0, "LC1", "Statics"]],
      [2**31 - 1], [2**31, 1], (1..200).to_a, ["Z1", 5, "NONE"], %w[Top Bottom],
      [10, "NONE", "Z1", "NONE"], [1.0, Float::NAN], ["a\0b", LONG],
      {}, { "L" => "mm" }, { "L" => "mmm", "M" => "t" }, { 1 => 2 }, { nil => nil }, { "E1" => 1.0, "nu12" => Float::NAN },
      { "plate" => nil }, Object.new, Class.new, -> {}, 1..3, Struct.new(:a).new(1), Thread.current,
      Class.new(String).new("sub"), Class.new(Array).new([1.0, 2.0, 3.0])
    ]
  end

  # Objects of the extension given as arguments: fresh ones of each class,
  # some of them with content. Replaced when a call changes them.
  ARGUMENT_MAKERS = {
    "empty NastranDb" => -> { P::NastranDb.new }, "small NastranDb" => -> { small_nastran },
    "SamcefDb" => -> { samcef_model }, "empty Result" => -> { P::Result.new },
    "tensor Result" => -> { quad_result }, "vector Result" => -> { vector_result },
    "empty Group" => -> { P::Group.new }, "small Group" => -> { small_group },
    "ResKeyList" => -> { quad_result.extractRkl }, "empty CoordSys" => -> { P::CoordSys.new },
    "CoordSys" => -> { defined_coord_sys }, "ClaDb" => -> { laminates },
    "ClaMat" => -> { first_of(laminates, :each_material) }, "ClaLam" => -> { computed_laminate },
    "ClaLoad" => -> { first_of(laminates, :each_load) }
  }.freeze

  def blobs
    @blobs ||= [quad_result.toBlob, small_group.toBlob, quad_result.toBlob[0, 20], "PELO" + "\0" * 12]
  end

  # ---------------------------------------------------------------- calling

  def describe(v, depth = 0)
    case v
    when String then v.size > 40 ? "#{v[0, 12].inspect}...(#{v.size})" : v.inspect
    when Array then depth > 1 ? "[...]" : "[#{v.first(4).map { |x| describe(x, depth + 1) }.join(', ')}#{v.size > 4 ? ", ...(#{v.size})" : ''}]"
    when Hash then depth > 1 ? "{...}" : "{#{v.first(3).map { |k, x| "#{describe(k, 1)}=>#{describe(x, 1)}" }.join(', ')}}"
    when Numeric, nil, true, false, Symbol, Range then v.inspect
    else
      label = @labels[v.object_id]
      label || v.class.name || v.class.superclass.name
    end
  end

  # The wrapped objects among the arguments, nested ones included.
  def wrapped_in(v, out = [], depth = 0)
    case v
    when Array then v.each { |x| wrapped_in(x, out, depth + 1) } if depth < 3
    when Hash then v.each { |k, x| wrapped_in(k, out, depth + 1); wrapped_in(x, out, depth + 1) } if depth < 3
    else out << v if DUMPS.key?(v.class) && !out.any? { |o| o.equal?(v) }
    end
    out
  end

  # A fresh object of a maker, known as fresh until a call sees it: its dump
  # is that of every fresh object of the maker under the same settings.
  def make(key, maker)
    o = maker.call
    @fresh[o.object_id] = key
    o
  end

  def dump_of(o)
    @dumps[o.object_id] ||= if (key = @fresh[o.object_id]) && @canonical
                               @canonical[[key, settings]] ||= dump(o)
                             else
                               dump(o)
                             end
  end

  # An OP2 reading of results installs its load-case, sub-case and result
  # filters for every later reading of the process, whether it succeeds or
  # not; the makers of the states need them open again. A reading without
  # filters opens them before it finds that the file is missing.
  def open_reading_filters
    P::NastranDb.new.readOp2(File.join(inputs_dir, "missing.op2"), "Results")
  rescue Exception
    nil
  end

  def forget(o)
    @fresh.delete(o.object_id)
    @dumps.delete(o.object_id)
  end

  # The receivers of the sweep: per class and state, with its methods.
  def targets(set)
    list = []
    states(set).each do |klass, makers|
      methods = klass.public_instance_methods(false) + klass.private_instance_methods(false)
      methods += P::DataBase.public_instance_methods(false) if klass < P::DataBase
      makers.each { |state, maker| list << [klass, state, maker, methods.uniq.sort] }
    end
    return list unless set == "small"

    [P::Ulmek, P::DataBase, *states(set).keys].each do |owner|
      list << [owner, "class", -> { owner }, owner.singleton_methods(false).sort]
    end
    list
  end

  # The arguments of a call: one of the method's calling forms with some
  # arguments made bad, or a count of arguments drawn from the pool.
  def pick_arguments(rng, arity, entry, receiver)
    words = entry[:words] + blobs
    forms = entry[:forms]
    if !forms.empty? && rng.rand(4) != 0
      form = forms.sample(random: rng)
      kept = form.take_while { |_, optional| !optional }
      form.drop(kept.size).each { |arg| rng.rand(2).zero? ? (kept << arg) : break }
      return kept.map do |name, _|
        if rng.rand(4).zero? then any_value(rng, words, receiver)
        elsif name.is_a?(Symbol) then plausible(name, rng, entry)
        else name
        end
      end
    end
    count = if arity >= 0
              rng.rand(10).zero? ? [arity + rng.rand(3) - 1, 0].max : arity
            else
              -arity - 1 + rng.rand(EXTRA_ARGUMENTS + 1)
            end
    Array.new(count) { any_value(rng, words, receiver) }
  end

  def any_value(rng, words, receiver)
    case rng.rand(10)
    when 0..4 then bad_values.sample(random: rng)
    when 5..6 then words.sample(random: rng)
    when 7 then @arguments.values.sample(random: rng)
    when 8 then rng.rand(2).zero? ? [@arguments.values.sample(random: rng)] : receiver
    else words.sample(rng.rand(1..3), random: rng)
    end
  end

  # Calls the method once, with a block that does nothing or raises; the
  # exception it raised, nil when it returned.
  def call_once(rng, receiver, method, args)
    if rng.rand(8).zero?
      receiver.__send__(method, *args) { |*| raise IOError, "from the block" }
    else
      receiver.__send__(method, *args) { |*| nil }
    end
    nil
  rescue Exception => e
    e
  end

  # After a call that raised: the objects it changed, and the finding.
  def check_refusal(receiver, watched, before, before_settings)
    watched.each { |o| forget(o) }
    parts = {}.compare_by_identity
    watched.each_with_index { |o, i| parts[o] = changed_parts(before[i], dump_of(o)) }
    changed = watched.reject { |o| parts[o].empty? }
    changed_settings = settings != before_settings
    return [changed, nil] if changed.empty? && !changed_settings

    what = changed.map { |o| "#{o.equal?(receiver) ? 'the receiver' : describe(o)} (#{parts[o].join(', ')})" }
    what << "the process-wide settings" if changed_settings
    [changed, { changed: what, receiver_parts: changed.include?(receiver) ? parts[receiver] : [],
                others: changed_settings || changed.any? { |o| !o.equal?(receiver) } }]
  end

  def run(set, report_path, progress_path)
    rng = Random.new(SEED)
    @labels = {}
    @fresh = {}
    @dumps = {}
    @canonical = {}
    progress = File.open(progress_path, "w")
    SCRATCH_INPUTS.each { |name, from| File.binwrite(name, File.binread(from || small_deck)) }
    @arguments = ARGUMENT_MAKERS.to_h { |label, maker| [label, make(label, maker)] }
    @arguments.each { |label, o| @labels[o.object_id] = label }
    findings = []
    counts = Hash.new { |h, k| h[k] = Hash.new(0) }
    call_number = 0

    targets(set).each do |klass, state, maker, methods|
      # The switches of the classes, which no getter shows, change what the
      # makers make: from the first class on, every object is dumped.
      @canonical = nil if state == "class"
      owner = klass.name.split("::").last
      key = "#{owner}[#{state}]"
      methods.each do |method|
        receiver = make(key, maker)
        entry = entry_for(klass, method)
        arity = receiver.method(method).arity
        CALLS.times do
          args = pick_arguments(rng, arity, entry, receiver)
          watched = wrapped_in(receiver.is_a?(Module) ? args : [receiver] + args)
          before = watched.map { |o| dump_of(o) }
          before_settings = settings
          call_number += 1
          text = "#{key}.#{method}(#{args.map { |a| a.equal?(receiver) ? 'self' : describe(a) }.join(', ')})"
          progress.pwrite("#{call_number} #{text}\n", 0)
          outcome = call_once(rng, receiver, method, args)
          open_reading_filters if method == :readOp2
          tally = counts[owner]
          tally[:calls] += 1
          changed = watched
          if outcome.nil?
            tally[:passed] += 1
          else
            tally[:refused] += 1
            tally[outcome.class.name] += 1
            changed, finding = check_refusal(receiver, watched, before, before_settings)
            findings << finding.merge(call: text, method: "#{owner}##{method}", raised: outcome.class.name) if finding
          end
          # The objects a call may have changed are made again: every call
          # starts from the states the sweep names.
          changed.each do |o|
            forget(o)
            if o.equal?(receiver)
              receiver = make(key, maker) unless receiver.is_a?(Module)
            elsif (label = @labels.delete(o.object_id))
              @arguments[label] = make(label, ARGUMENT_MAKERS.fetch(label))
              @labels[@arguments[label].object_id] = label
            end
          end
        end
      end
    end
    File.binwrite(report_path, Marshal.dump({ findings: findings, counts: counts.transform_values(&:to_h),
                                              calls: call_number }))
  end
end

BadArgumentSweep.run(*ARGV) if $PROGRAM_NAME == __FILE__
