require "test_helper"

# Every method the extension registers, counted as Ruby sees them being
# defined: a module function (a private instance method plus a singleton
# method of the same name) is one registration.
class RegistrationsTest < Minitest::Test
  COUNTER = <<~'RUBY'
    $defined = []
    class Module
      def method_added(m); $defined << [self, :instance, m]; end
      def singleton_method_added(m); $defined << [self, :singleton, m]; end
    end
    $hooks = $defined.size
    require "Pelomarix"
    own = $defined.drop($hooks).select { |owner, _, _| owner.name.to_s.start_with?("Pelomarix") }
    singles = own.select { |_, kind, _| kind == :singleton }.map { |o, _, m| [o, m] }
    module_functions = own.count do |owner, kind, m|
      kind == :instance && singles.include?([owner, m]) && owner.private_method_defined?(m)
    end
    per_owner = Hash.new(0)
    own.each { |owner, _, _| per_owner[owner.name] += 1 }
    puts "total #{own.size - module_functions}"
    per_owner.sort.each { |name, n| puts "#{name} #{n}" }
  RUBY

  def test_the_extension_registers_617_methods
    out, status = Open3.capture2e(PelomarixScript::RUBY, "-e", COUNTER)
    assert status.success?, out
    assert_includes out.lines.map(&:chomp), "total 617", out.lines.grep(/^(total|Pelomarix)/).join
  end
end
