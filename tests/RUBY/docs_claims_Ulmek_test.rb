require "docs_claims"

# docs/ruby/Ulmek.md: what fails, what an unknown or empty input gives, and
# the values the page gives as examples.
class DocsClaimsUlmekTest < Minitest::Test
  include DocsClaims

  def self.vectors(*rows)
    r = Pelomarix::Result.new
    r.TensorOrder = 1
    r.Format = 1
    rows.each_with_index { |v, i| r.insert([i + 1, "NONE", "NONE", "NONE"], [0] + v) }
    r
  end

  def self.complex
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 2
    r.insert([1, "NONE", "NONE", "NONE"], ["NONE", 3.0, 4.0])
    r
  end

  # A real scalar Result of one value per element id given, in the
  # coordinate system 5.
  def self.in_system5(values)
    r = Pelomarix::Result.new
    r.TensorOrder = 0
    r.Format = 1
    values.each { |id, v| r.insert([id], [5, v]) }
    r
  end

  def self.values(res)
    res.getData.map { |row| row[5..] }
  end

  # A deck of one node whose selection spans 30000000 node ids.
  WIDE = ".NOE\n I 1 X 0. 0. 0.\n.SEL\n GROUPE 1 NOM 'zeta' NOEUDS\n I 1 J 30000000 K 1\nRETURN\n".freeze

  SESSION = <<~SES.freeze
    ga_group_entity_add( "b", "Node 1 99" )
    ga_group_entity_add( "a", "Node 2" )
    ga_group_entity_add( "b", "Node 3" )
  SES

  ROWS = [
    ['Ulmek.openMsgOutputFile: "w+" appends',
     lambda do |m|
       path = m.write("run.log", "old\n")
       Ulmek.openMsgOutputFile(path, "w+")
       Ulmek.writeMsgOutputLine("new")
       Ulmek.closeMsgOutputFile
       File.read(path)
     end, returns("old\nnew\n")],
    ['Ulmek.openMsgOutputFile: "w" empties the file at once; every message is in it as soon as its line is complete',
     lambda do |m|
       path = m.write("run.log", "old\n")
       Ulmek.openMsgOutputFile(path)
       emptied = File.read(path)
       Ulmek.writeMsgOutputLine("new")
       during = File.read(path)
       Ulmek.closeMsgOutputFile
       [emptied, during, File.read(path), Dir.children(File.dirname(path)).grep(/run/)]
     end, returns(["", "new\n", "new\n", ["run.log"]])],
    ["Ulmek.openMsgOutputFile: a message goes into the file whole, as soon as it is complete",
     lambda do |m|
       path = m.path("run.log")
       Ulmek.openMsgOutputFile(path)
       Ulmek.writeMsgOutputLine("first\nsecond")
       during = File.read(path)
       Ulmek.closeMsgOutputFile
       during
     end, returns("first\nsecond\n")],
    ["Ulmek.openMsgOutputFile: a symbolic link leads to the file it names, which is made when missing",
     lambda do |m|
       File.symlink("made.log", m.path("run.log"))
       Ulmek.openMsgOutputFile(m.path("run.log"), "w+")
       Ulmek.writeMsgOutputLine("new")
       Ulmek.closeMsgOutputFile
       [File.symlink?(m.path("run.log")), File.read(m.path("made.log"))]
     end, returns([true, "new\n"])],
    ["Ulmek.openMsgOutputFile: the messages of a child process forked after the opening go in whole, beside the parent's",
     lambda do |m|
       path = m.path("run.log")
       Ulmek.openMsgOutputFile(path)
       child = fork do
         200.times { |i| Ulmek.writeMsgOutputLine("child #{i}\nits second line") }
         exit!(0)
       end
       200.times { |i| Ulmek.writeMsgOutputLine("parent #{i}\nits second line") }
       _, status = Process.wait2(child)
       Ulmek.closeMsgOutputFile
       messages = File.read(path).split(/(?<=its second line\n)/)
       [messages.size, messages.grep(/\A(parent|child) \d+\nits second line\n\z/).size, status.success?]
     end, returns([400, 400, true])],
    # Without /proc (hidden in a mount namespace of the child's own, which
    # the superuser alone may make): the child opens the file again by its
    # name; once the file is renamed, it can open it in no way, and its
    # message is refused, not written.
    *(Process.euid.zero? ? [["Ulmek.openMsgOutputFile: a child without /proc writes by the file's name, and is refused once it cannot open the file",
     lambda do |m|
       path = m.path("run.log")
       libc = Fiddle::Handle::DEFAULT
       unshare = Fiddle::Function.new(libc["unshare"], [Fiddle::TYPE_INT], Fiddle::TYPE_INT)
       mount = Fiddle::Function.new(libc["mount"], [Fiddle::TYPE_VOIDP] * 4 + [Fiddle::TYPE_VOIDP], Fiddle::TYPE_INT)
       umount2 = Fiddle::Function.new(libc["umount2"], [Fiddle::TYPE_VOIDP, Fiddle::TYPE_INT], Fiddle::TYPE_INT)
       Ulmek.openMsgOutputFile(path)
       outcomes = [false, true].map do |renamed|
         File.rename(path, "#{path}.moved") if renamed
         reader, writer = IO.pipe
         child = fork do
           reader.close
           # CLONE_NEWNS; MS_REC | MS_PRIVATE; MNT_DETACH.
           hidden = unshare.call(0x20000).zero? && mount.call(nil, "/", nil, 0x44000, nil).zero? &&
                    umount2.call("/proc", 2).zero? && !File.exist?("/proc/self/fd")
           told = begin
             Ulmek.writeMsgOutputLine("the child's message")
             "written"
           rescue Exception # the extension's failures are Exception itself
             "raised"
           end
           writer.write(hidden ? told : "/proc stayed")
           exit!(0)
         end
         writer.close
         Process.wait(child)
         File.rename("#{path}.moved", path) if renamed
         reader.read.tap { reader.close }
       end
       Ulmek.closeMsgOutputFile
       outcomes + [File.read(path)]
     end, returns(["written", "raised", "the child's message\n"],
                  prints: ["the child's message", "fileName = ",
                           "cannot write file (No such file or directory; the message was not written: the file could not be locked by this process)"])]] : []),
    ["Ulmek.writeMsgOutputLine: a message file that takes no data",
     lambda do |_|
       Ulmek.openMsgOutputFile("/dev/full")
       Ulmek.writeMsgOutputLine("no room")
     end, raises("no room", "fileName = /dev/full", "cannot write file (No space left on device)")],
    ["Ulmek.openMsgOutputFile: another mode", ->(m) { Ulmek.openMsgOutputFile(m.path("run.log"), "a") },
     raises("mode = a", "invalid mode")],
    ["Ulmek.openMsgOutputFile: a file that cannot be opened", ->(m) { Ulmek.openMsgOutputFile(m.path("no/run.log")) },
     raises("fileName = ", "cannot open file")],
    ["Ulmek.closeMsgOutputFile: without a message file open", ->(_) { Ulmek.closeMsgOutputFile },
     raises("cannot close not opened file")],
    ["Ulmek.setVerbosityLevel: the level is an Integer", ->(_) { Ulmek.setVerbosityLevel(1.0) },
     raises('"Level" argument must be an Integer object.')],
    ["Ulmek.getVerbosityLevel: 0, the default", ->(_) { Ulmek.getVerbosityLevel }, returns(0)],
    ["Ulmek.convertBlob: a Group or a Result, according to what the String holds",
     ->(m) { [Ulmek.convertBlob(m.group("Node 1").toBlob).class, Ulmek.convertBlob(m.scalar(1 => 1.0).toBlob).class] },
     returns([Pelomarix::Group, Pelomarix::Result])],
    ["Ulmek.convertBlob: nil for a String that holds neither",
     ->(_) { Ulmek.convertBlob([1, 99].pack("l<l<") + "X".ljust(40, "\0") + [4, 1, 2].pack("l<3") + ("\0" * 40)) },
     returns(nil)],
    ["Ulmek.convertBlob: a String shorter than the header", ->(_) { Ulmek.convertBlob("x" * 59) },
     raises("BLOB cannot correspond to Pelomarix object")],
    ["Ulmek.convertBlob: an argument that is no String", ->(_) { Ulmek.convertBlob(3) }, raises],
    ["Ulmek.readGroupsFromPatranSession: ascending names; statements of one group add up",
     ->(m) { Ulmek.readGroupsFromPatranSession(m.write("g.ses", SESSION)).map { |k, g| [k, g.getEntitiesByType("Node")] } },
     returns([["a", [2]], ["b", [1, 3, 99]]])],
    ["Ulmek.readGroupsFromPatranSession: with a database, only the ids that the model holds",
     ->(m) { Ulmek.readGroupsFromPatranSession(m.write("g.ses", SESSION), m.nastran)["b"].getEntitiesByType("Node") },
     returns([1, 3])],
    ["Ulmek.writeGroupsToPatranSession: another argument", ->(m) { Ulmek.writeGroupsToPatranSession(m.path("g.ses"), "x") },
     raises('"Groups" argument must be a Hash(String,Group) object,', "or an Array(Group) object.")],
    ["Ulmek.writeGroupsToPatranSession: a Hash: each group under its key; an Array: under its own name",
     lambda do |m|
       g = m.group("Node 1", "own")
       Ulmek.writeGroupsToPatranSession(m.path("h.ses"), { "key" => g })
       Ulmek.writeGroupsToPatranSession(m.path("a.ses"), [g])
       [Ulmek.readGroupsFromPatranSession(m.path("h.ses")).keys, Ulmek.readGroupsFromPatranSession(m.path("a.ses")).keys]
     end, returns([["key"], ["own"]])],
    ["Ulmek.writeGroupsToPatranSession: a name the file cannot give back is refused, the file as it was",
     lambda do |m|
       path = m.write("k.ses", "old\n")
       begin
         Ulmek.writeGroupsToPatranSession(path, { "a,b" => m.group("Node 1", "own") })
       ensure
         raise "file changed" unless File.binread(path) == "old\n"
       end
     end, raises('group name "a,b" holds a comma: no Patran session file can hold it')],
    ["Ulmek.readGroupsFromSamcefDat: without DB, ranges beyond 20000000 ids", ->(m) { Ulmek.readGroupsFromSamcefDat(m.write("w.dat", WIDE)) },
     raises('ranges of group "zeta" expand the selections to more than 20000000 ids')],
    ["Ulmek.readGroupsFromSamcefDat: with DB, a range selects the model's ids without being expanded",
     lambda do |m|
       db = Pelomarix::SamcefDb.new
       db.readSamcefDat(m.write("model.dat", ".NOE\n I 1 X 0. 0. 0.\nRETURN\n"))
       Ulmek.readGroupsFromSamcefDat(m.write("w.dat", WIDE), db)["zeta"].getEntitiesByType("Node")
     end, returns([1])],
    ["Ulmek.convertIdfierToString: the texts of the page",
     ->(_) { [12, "abc", [12, "abc"], nil].map { |id| Ulmek.convertIdfierToString(id) } },
     returns(["12", "abc", "[12,abc]", "[]"])],
    ["Ulmek.convertIdfierToString: a Float", ->(_) { Ulmek.convertIdfierToString(1.5) }, raises],
    ["Ulmek.convertIdfierToString: a Symbol", ->(_) { Ulmek.convertIdfierToString(:a) }, raises],
    ["Ulmek.convertIdfierToString: an Integer beyond 32 bits", ->(_) { Ulmek.convertIdfierToString(2**40) }, raises],
    ["Ulmek.convertIdfierToString: an Array of another form", ->(_) { Ulmek.convertIdfierToString(["a", 1]) }, raises],
    ["Ulmek.convertStringToIdfier: the identifiers of the page",
     ->(_) { ["[12,abc]", "12", "-5", "abc", "", "[]", nil].map { |s| Ulmek.convertStringToIdfier(s) } },
     returns([[12, "abc"], 12, -5, "abc", nil, nil, nil])],
    ["Ulmek.convertStringToIdfier: only a whole integer is an integer",
     ->(_) { ["12abc", " 5"].map { |s| Ulmek.convertStringToIdfier(s) } }, returns(["12abc", " 5"])],
    ["Ulmek.convertStringToIdfier: the integer of a bracketed text between white space, with a sign",
     ->(_) { ["[ 12,x]", "[+5,x]", "[12 ,x]"].map { |s| Ulmek.convertStringToIdfier(s) } },
     returns([[12, "x"], [5, "x"], [12, "x"]])],
    ["Ulmek.convertStringToIdfier: a malformed text", ->(_) { Ulmek.convertStringToIdfier("[12]") },
     raises("invalid string")],
    ["Ulmek.convertStringToIdfier: an integer part that is no whole integer",
     ->(_) { Ulmek.convertStringToIdfier("[12a,x]") }, raises("invalid string")],
    ["Arithmetic with results: a First of another kind", ->(m) { Ulmek.opSub(1, m.scalar(1 => 2.0)) },
     raises('invalid "First" argument.')],
    ["Arithmetic with results: a Second that is no Result", ->(m) { Ulmek.opAdd(m.scalar(1 => 2.0), 1.0) },
     raises('"Second" argument must be a Result object.')],
    ["Ulmek.opSub: the constant may come first", ->(m) { values(Ulmek.opSub(1.0, m.scalar(1 => 4.0))) },
     returns([[-3.0]])],
    ["Ulmek.pow: a Second of another kind", ->(m) { Ulmek.pow(m.scalar(1 => 2.0), "x") },
     raises('invalid "Second" argument.')],
    ["Ulmek.sumVectProduct: one entry", ->(_) { Ulmek.sumVectProduct(vectors([1.0, 0.0, 0.0], [0.0, 1.0, 0.0]), vectors([0.0, 1.0, 0.0], [0.0, 0.0, 1.0])).Size },
     returns(1)],
    ["Ulmek.merge: the same as mergeKeepFirst",
     ->(m) { a = m.scalar(1 => 1.0); b = m.scalar(1 => 9.0, 2 => 2.0); [values(Ulmek.merge(a, b)), values(Ulmek.mergeKeepFirst(a, b))] },
     returns([[[1.0], [2.0]], [[1.0], [2.0]]])],
    ["Ulmek.mergeKeepLast, mergeKeepFirst: a scalar and a vector Result are refused",
     ->(m) { Ulmek.mergeKeepLast(m.scalar(1 => 1.0), vectors([1.0, 0.0, 0.0])) }, raises("tensor orders mismatch.")],
    ["Ulmek.mergeKeepFirst: a real and a complex Result are refused", ->(m) { Ulmek.mergeKeepFirst(m.scalar(1 => 1.0), complex) },
     raises("formats mismatch")],
    ["Ulmek.mergeKeepFirst: a key held in two coordinate systems is refused",
     ->(m) { Ulmek.mergeKeepFirst(m.scalar(1 => 1.0), in_system5(1 => 2.0)) }, raises("incompatible coordinate systems")],
    ["Ulmek.min: two Floats", ->(_) { Ulmek.min(1.0, 2.0) }, raises("invalid arguments.")],
    ["Ulmek.cmp: -1.0, 0.0 or 1.0", ->(m) { values(Ulmek.cmp(m.scalar(1 => 1.0, 2 => 2.0, 3 => 3.0), m.scalar(1 => 2.0, 2 => 2.0, 3 => 2.0))) },
     returns([[-1.0], [0.0], [1.0]])],
    ["Ulmek.min, max, cmp: a value that is no number gives NaN",
     lambda do |m|
       a = m.scalar(1 => Float::NAN, 2 => 1.0)
       b = m.scalar(1 => 1.0, 2 => Float::NAN)
       [Ulmek.min(a, b), Ulmek.max(a, b), Ulmek.cmp(a, b), Ulmek.min(m.scalar(1 => Float::NAN), 2.0)]
         .map { |r| values(r) }
     end, gives { |all| all.flatten.all?(&:nan?) }],
    ["Functions of one result: a scalar Result only", ->(_) { Ulmek.exp(vectors([1.0, 0.0, 0.0])) },
     raises("scalar results only are accepted")],
    ["Ulmek.exp: Infinity above about 88.7; the outcome in no coordinate system",
     ->(_) { Ulmek.exp(in_system5(1 => 89.0, 2 => 88.0)).getData.map { |row| [row[4], row[5].infinite?] } },
     returns([["NONE", 1], ["NONE", nil]])],
    ["Ulmek.sqrt: 0 for a real value not above 0", ->(m) { values(Ulmek.sqrt(m.scalar(1 => -4.0, 2 => 4.0))) },
     returns([[0.0], [2.0]])],
    ["Ulmek.sgn: real results only", ->(_) { Ulmek.sgn(complex) }, raises("invalid method for Complex objects")],
    ["Ulmek.sq: another tensor order", ->(m) { Ulmek.sq(m.tensor) }, raises("invalid tensor order")],
    ['Ulmek.abs: the modulus of a complex value; the "abs" value of a tensor',
     ->(m) { [values(Ulmek.abs(complex))[0][0], values(Ulmek.abs(m.tensor)) == values(m.tensor.deriveTensorToOneScal("abs"))] },
     returns([5.0, true])],
    ["Ulmek.abs of a tensor: the signed determinant, not a norm",
     lambda do |_|
       [[-1.0, 2.0, 3.0, 0.0, 0.0, 0.0], [10.0, 0.0, 0.0, 0.0, 0.0, 0.0]].map do |t|
         r = Pelomarix::Result.new
         r.TensorOrder = 2
         r.Format = 1
         r.insert([1, "NONE", "NONE", "NONE"], [0] + t)
         values(Ulmek.abs(r))[0][0]
       end
     end, returns([-6.0, 0.0])],
    ["Ulmek.max: the keys of either Result; Ulmek.cmp and Ulmek.pow: the keys both have",
     lambda do |m|
       a = m.scalar(1 => 1.0, 2 => 2.0)
       b = m.scalar(2 => 5.0, 3 => 3.0)
       [Ulmek.max(a, b), Ulmek.cmp(a, b), Ulmek.pow(a, b)].map { |r| r.getData.map { |row| [row[0], row[5]] } }
     end, returns([[[1, 1.0], [2, 5.0], [3, 3.0]], [[2, -1.0]], [[2, 32.0]]])]
  ].freeze

  def test_claims
    assert_claims(ROWS)
  end
end
